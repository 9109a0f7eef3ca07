#ifndef KV_STOPPABLE_PREVIEW_BITMAP_DEVICE_H
#define KV_STOPPABLE_PREVIEW_BITMAP_DEVICE_H

#include "KvPreviewBitmapDevice.h"

#include "KvGDIContext.h"
#include "KvGLPrintContext.h"

#include <QObject>

#include <atomic>

// The device of a stoppable preview plotter. Every context it makes carries the plotter's
// stop flag as it is when the context is made. It draws with GL when the plotter asks for
// hardware acceleration, whatever the rendering level, unless the host keeps the base
// choice (its rendering setting 1), its test mode meets an unfit GL driver, or it vetoes
// GL. The Qt object part lives on the application's thread; it has no signals or timers.
class KVEXPORT_API CKvStoppablePreviewBitmapDevice : public QObject, public CKvPreviewBitmapDevice
{
    Q_OBJECT

public:
    CKvStoppablePreviewBitmapDevice(std::atomic<bool>*& stopFlag, bool& hwAcceleration,
                                    CKvPreviewPlotter* plotter, double& previewScale,
                                    bool& previewHwAcceleration);
    ~CKvStoppablePreviewBitmapDevice() override;

    CKvViewDrawContext* CreateDrawContext(int kind, void* painter, int level) const override;
    CKvViewDrawContext* CreateGDIContext() const override;
    CKvViewDrawContext* CreateGLContext() const override;

private:
    std::atomic<bool>*& m_stopFlag;
    bool& m_hwAcceleration;
};

// The QPainter context of a stoppable preview: every regeneration-abort check answers the
// stop flag's value at that moment.
class KVEXPORT_API CKvCancelGDIFullScreenContext : public CKvGDIFullScreenContext
{
public:
    explicit CKvCancelGDIFullScreenContext(std::atomic<bool>* stopFlag) : m_stopFlag(stopFlag) {}

    bool CheckRegenAbortRoutine() const override { return m_stopFlag && m_stopFlag->load(); }
    bool CheckRegenAbort() const override { return CheckRegenAbortRoutine(); }

private:
    std::atomic<bool>* m_stopFlag;
};

// The GL print context of a stoppable preview. It keeps the stop flag, but the GL render
// does not ask these checks: the stop reaches it through the device's plot-flag scope.
class KVEXPORT_API CKvStoppabbleGLPrintContext : public CKvGLPrintContext
{
public:
    CKvStoppabbleGLPrintContext(std::atomic<bool>* stopFlag, QPainter* painter)
        : CKvGLPrintContext(painter), m_stopFlag(stopFlag)
    {
    }

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override { CKvGLPrintContext::BeginUpdate(drawInfo); }
    void EndUpdate() override { CKvGLPrintContext::EndUpdate(); }
    bool CheckRegenAbort() const { return m_stopFlag && m_stopFlag->load(); }
    bool CheckRegenAbortRoutine() const { return CheckRegenAbort(); }

private:
    std::atomic<bool>* m_stopFlag;
};

#endif
