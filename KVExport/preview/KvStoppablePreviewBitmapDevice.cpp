/*
 * Chooses between the base class's draw context and a GL one for a preview, and builds the
 * QPainter and GL contexts that carry the stop flag. The flag pointer and the acceleration switch
 * are references to the creator's variables, so each new context sees their current values, and
 * those variables must outlive the device.
 */
#include "KvStoppablePreviewBitmapDevice.h"

#include "KvResources.h"
#include "KvSystemServices.h"
#include "KvTestUtils.h"

#include <QCoreApplication>
#include <QThread>

CKvStoppablePreviewBitmapDevice::CKvStoppablePreviewBitmapDevice(std::atomic<bool>*& stopFlag,
                                                                 bool& hwAcceleration,
                                                                 CKvPreviewPlotter* plotter,
                                                                 double& previewScale,
                                                                 bool& previewHwAcceleration)
    : QObject(nullptr), CKvPreviewBitmapDevice(plotter, previewScale, previewHwAcceleration),
      m_stopFlag(stopFlag), m_hwAcceleration(hwAcceleration)
{
    // An object without a parent can be moved only from the thread it currently belongs to, so
    // this happens during construction, on the creating thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

CKvStoppablePreviewBitmapDevice::~CKvStoppablePreviewBitmapDevice() = default;

CKvViewDrawContext* CKvStoppablePreviewBitmapDevice::CreateDrawContext(int kind, void* painter,
                                                                       int level) const
{
    // One true condition is enough for the base choice. The GL driver's blacklist is consulted
    // only in test mode, because the && stops before it otherwise.
    const bool baseChoice =
        GetKvSystemServices()->renderingSetting() == 1 ||
        (CKvTestUtils::IsATFMode() && GLDriver::GetGlobalBlacklist(QString()).UseQPainterRenderer()) ||
        !m_hwAcceleration || GetKvResources()->isGLPrintContextVetoed();
    CKvViewDrawContext* context =
        baseChoice ? CKvPreviewBitmapDevice::CreateDrawContext(kind, painter, level) : CreateGLContext();
    AdjustPreviewDrawContext(context);
    return context;
}

CKvViewDrawContext* CKvStoppablePreviewBitmapDevice::CreateGDIContext() const
{
    // The context copies the pointer: raising the flag later still reaches it, but pointing the
    // device's creator at another flag affects only contexts made afterwards.
    CKvCancelGDIFullScreenContext* context = new CKvCancelGDIFullScreenContext(m_stopFlag);
    context->SetPainter(GetPainter());
    context->SetUseTextAntialiasing(GetUseTextAntialiasing());
    context->SetProgressor(GetProgressor());
    return context;
}

CKvViewDrawContext* CKvStoppablePreviewBitmapDevice::CreateGLContext() const
{
    CKvStoppabbleGLPrintContext* context = new CKvStoppabbleGLPrintContext(m_stopFlag, GetPainter());
    context->SetProgressor(GetProgressor());
    return context;
}
