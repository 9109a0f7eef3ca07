/*
 * Gives a view the camera and output rectangle held in draw information, while the view keeps its
 * own up vector and projection kind.
 */
#include "KvDbRootExtension.h"

#include "Gs/GsView.h"
#include "KvViewDrawInfo.h"

CKvDbRootExtension::~CKvDbRootExtension() = default;

void CKvDbRootExtension::SetupViewFromDrawInfo(OdGsView* view, const CKvViewDrawInfo& drawInfo) const
{
    // Written as negated comparisons so that a NaN field size is turned away too.
    if (!view || !(drawInfo.GetViewWidth() > 0.0) || !(drawInfo.GetViewHeight() > 0.0))
        return;
    // A zero direction would put the position on the target, leaving no line of sight.
    const OdGeVector3d direction =
        drawInfo.GetViewDirection().length() == 0.0 ? OdGeVector3d::kZAxis : drawInfo.GetViewDirection();
    view->setView(drawInfo.GetTarget() + direction, drawInfo.GetTarget(), view->upVector(), drawInfo.GetViewWidth(),
                  drawInfo.GetViewHeight(), view->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
    view->setViewport(drawInfo.GetOutputRect());
}

CKvDbRootExtension* GetKvDbRootExtension()
{
    static CKvDbRootExtension extension;
    return &extension;
}
