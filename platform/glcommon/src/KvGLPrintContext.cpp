/*
 * Passes a view's begin, draw and end calls to one owned frame, which paints with the given
 * QPainter. BeginUpdate has to come first, since it ties the frame to the view's device, whose
 * plot flags answer the abort checks. The driver blacklist's answer is a process-wide atomic that
 * test support sets.
 */
#include "KvGLPrintContext.h"

#include "KvGLCommonTestSupport.h"

#include "KvDevicePlotFlagSetter.h"
#include "KvViewImpl.h"

#include <QPainter>

#include <atomic>

// The frame's metafile context: a QPainter context whose checks are those of the plot-flag
// scope of the device being drawn.
class CKvGLPrintContext::Frame : public CKvGDIContext
{
public:
    bool CheckRegenAbort() const override
    {
        // Without a device there is no flag to ask, so the answer is false, as before the first
        // BeginUpdate.
        return m_device && CKvDevicePlotFlagSetter::IsAbortRequested(m_device);
    }
    bool CheckRegenAbortRoutine() const override { return CheckRegenAbort(); }
    void SetDevice(const CKvVectorizeDevice* device) { m_device = device; }

private:
    const CKvVectorizeDevice* m_device = nullptr;
};

CKvGLPrintContext::CKvGLPrintContext(QPainter* painter) : m_painter(painter), m_frame(new Frame)
{
    m_frame->SetPainter(painter);
}

CKvGLPrintContext::~CKvGLPrintContext()
{
    delete m_frame;
}

void CKvGLPrintContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    // A view of another class casts to null; the frame then has no device and reports no abort.
    const CKvViewImpl* view = dynamic_cast<const CKvViewImpl*>(drawInfo.GetView());
    m_frame->SetDevice(view ? view->GetKvDevice() : nullptr);
    m_frame->SetPainter(m_painter);
    m_frame->SetPlotTransparency(GetPlotTransparency());
    m_frame->BeginUpdate(drawInfo);
}

void CKvGLPrintContext::DrawObject(const OdGiDrawable* pDrawable)
{
    m_frame->DrawObject(pDrawable);
}

void CKvGLPrintContext::EndUpdate()
{
    m_frame->EndUpdate();
}

CKvGsMetafileContext* CKvGLPrintContext::GetMetafileContext()
{
    return m_frame;
}

void CKvGLPrintContext::SetProgressor(KvProgressorUtils::Progressor* progressor)
{
    m_frame->SetDrawProgressor(progressor);
}

bool CKvGLPrintContext::IsPrintDebuggingEnabled()
{
    // An unset or non-numeric variable reads as 0 and leaves debugging off, as does 2.
    return qEnvironmentVariableIntValue("KV_GL_PRINT_DEBUG") == 1;
}

namespace
{
std::atomic<bool> g_useQPainter{false};
} // namespace

namespace GLDriver
{
bool Blacklist::UseQPainterRenderer() const
{
    return g_useQPainter.load();
}

const Blacklist& GetGlobalBlacklist(const QString&)
{
    // One object serves every driver name, because the answer is read from g_useQPainter on each
    // call.
    static const Blacklist blacklist;
    return blacklist;
}
} // namespace GLDriver

namespace KvGLCommonTest
{
void setUseQPainterRenderer(bool on)
{
    g_useQPainter = on;
}
} // namespace KvGLCommonTest
