/*
 * Both contexts let their base begin the update, then apply the preview's line-weight scale: the
 * GDI context to itself, the GL one to the metafile context it holds.
 */
#include "KvPreviewDrawContexts.h"

void CKvPreviewRenderOverrides::propagateOverridesTo(CKvGsMetafileContext* context,
                                                     const CKvViewDrawInfo& info) const
{
    if (!context || info.IsScalingLineweights())
        return;
    // Multiplies the existing scale: 2 with an override of 0.5 gives 1.
    context->SetLineWeightScale(context->GetLineWeightScale() * m_lwScaleOverride);
}

void CKvPreviewGDIFullScreenContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    CKvGDIFullScreenContext::BeginUpdate(drawInfo);
    propagateOverridesTo(this, drawInfo);
}

CKvPreviewGLPrintContext::CKvPreviewGLPrintContext(QPainter* painter, CKvGLPlatformContext*)
    : CKvGLPrintContext(painter)
{
}

void CKvPreviewGLPrintContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    CKvGLPrintContext::BeginUpdate(drawInfo);
    propagateOverridesTo(GetMetafileContext(), drawInfo);
}
