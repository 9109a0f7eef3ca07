#pragma once

#include "KvGDIContext.h"
#include "KvViewDrawContext.h"

#include <QObject>

class QPainter;
namespace KvProgressorUtils
{
class Progressor;
}

// The draw context of print and preview rendering with OpenGL: it renders a view into the
// given painter. On this platform the frame is painted straight onto the painter by its
// metafile context (a QPainter context); the context still reports itself as a GL context
// to the devices. A GL render does not ask the context's own regeneration-abort checks: it
// stops only when the device's plot-flag scope (CKvDevicePlotFlagSetter) carries a raised
// abort or stop flag, which is polled before every entity.
class CKvGLPrintContext : public QObject, public CKvViewDrawContext
{
public:
    explicit CKvGLPrintContext(QPainter* painter);
    ~CKvGLPrintContext() override;

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    void DrawObject(const OdGiDrawable* pDrawable) override;
    void EndUpdate() override;

    // The context that turns geometry into output; its line-weight scale may be changed
    // after BeginUpdate.
    CKvGsMetafileContext* GetMetafileContext();
    QPainter* GetPainter() const { return m_painter; }
    // A progressor that the drawing polls (not owned; null: none).
    void SetProgressor(KvProgressorUtils::Progressor* progressor);

    // Whether print debugging of the GL library is switched on (environment variable
    // KV_GL_PRINT_DEBUG set to 1); off by default.
    static bool IsPrintDebuggingEnabled();

private:
    class Frame;
    QPainter* m_painter;
    Frame* m_frame;
};

// The GL driver facts of the machine.
namespace GLDriver
{
class Blacklist
{
public:
    // True when the driver is unfit and QPainter drawing must be used.
    bool UseQPainterRenderer() const;
};
// The blacklist of the named driver (empty: the current one).
const Blacklist& GetGlobalBlacklist(const QString& driver);
} // namespace GLDriver
