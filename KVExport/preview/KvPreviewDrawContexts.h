#ifndef KV_PREVIEW_DRAW_CONTEXTS_H
#define KV_PREVIEW_DRAW_CONTEXTS_H

#include "KvExportDefs.h"

#include "KvGDIContext.h"
#include "KvGLPrintContext.h"

class CKvGLPlatformContext;

// What a preview context changes in the drawing of its view: the line weights are scaled
// by the preview's scale, so a page drawn smaller than the device's keeps its proportions.
class KVEXPORT_API CKvPreviewRenderOverrides
{
public:
    void setLwScaleOverride(double scale) { m_lwScaleOverride = scale; }
    double lwScaleOverride() const { return m_lwScaleOverride; }
    // Unless the view scales line weights itself, multiplies the metafile context's
    // line-weight scale by the override.
    void propagateOverridesTo(CKvGsMetafileContext* context, const CKvViewDrawInfo& info) const;

private:
    double m_lwScaleOverride = 1.0;
};

// The QPainter context of the preview device.
class KVEXPORT_API CKvPreviewGDIFullScreenContext : public CKvGDIFullScreenContext,
                                                    public CKvPreviewRenderOverrides
{
public:
    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
};

// The GL print context of the preview device; the platform context is not used.
class KVEXPORT_API CKvPreviewGLPrintContext : public CKvGLPrintContext, public CKvPreviewRenderOverrides
{
public:
    CKvPreviewGLPrintContext(QPainter* painter, CKvGLPlatformContext* platformContext = nullptr);
    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
};

#endif
