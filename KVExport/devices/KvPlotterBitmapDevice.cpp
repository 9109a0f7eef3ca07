/*
 * Picks and prepares the context through which a view is drawn. An OpenGL context is tried first
 * when level, host and driver blacklist allow it; a missing one leads to the QPainter context, and
 * either then gets the device's transparency setting.
 */
#include "KvPlotterBitmapDevice.h"

#include "KvGDIContext.h"
#include "KvGLPrintContext.h"
#include "KvResources.h"

CKvViewDrawContext* CKvPlotterBitmapDevice::CreateDrawContext(int, void* painter, int level) const
{
    CKvViewDrawContext* context = nullptr;
    // The host's veto is asked for every context.
    if (level >= kGLLevel && !GetKvResources()->isGLPrintContextVetoed() &&
        !GLDriver::GetGlobalBlacklist(QString()).UseQPainterRenderer())
        context = CreateGLContext();
    if (!context)
    {
        context = CreateGDIContext();
        // CreateGDIContext can be overridden to return another type, hence the checked cast. The
        // untyped painter argument must really point to a QPainter; when given, it replaces the
        // device's own.
        if (CKvGDIContext* gdi = dynamic_cast<CKvGDIContext*>(context))
        {
            gdi->SetPainter(painter ? static_cast<QPainter*>(painter) : GetPainter());
            gdi->SetUseTextAntialiasing(GetUseTextAntialiasing());
        }
    }
    if (context)
        context->SetPlotTransparency(UsePlotTransparency());
    AdjustPreviewDrawContext(context);
    return context;
}

void CKvPlotterBitmapDevice::AdjustPreviewDrawContext(CKvViewDrawContext*) const {}

CKvViewDrawContext* CKvPlotterBitmapDevice::CreateGDIContext() const
{
    CKvGDIFullScreenContext* context = new CKvGDIFullScreenContext;
    context->SetPainter(GetPainter());
    context->SetUseTextAntialiasing(GetUseTextAntialiasing());
    context->SetProgressor(GetProgressor());
    return context;
}

CKvViewDrawContext* CKvPlotterBitmapDevice::CreateGLContext() const
{
    return new CKvGLPrintContext(GetPainter());
}
