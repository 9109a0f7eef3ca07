/*
 * Sets up a view object from a view's draw data by inverting its world-to-eye matrix, which turns
 * the eye's origin into the target and its z axis into the viewing direction.
 */
#include "KvGsViewGate.h"

#include "KvViewDrawInfo.h"

CKvGsViewGate::CKvGsViewGate() : m_view(CKvViewImpl::createObject()) {}

CKvGsViewGate::~CKvGsViewGate() = default;

void CKvGsViewGate::InitFromViewDrawInfo(const CKvViewDrawInfo& drawInfo, OdGsView* gsView)
{
    const OdGeMatrix3d eyeToWorld = drawInfo.GetWorldToEyeMatrix().inverse();
    const OdGePoint3d target = eyeToWorld * OdGePoint3d::kOrigin;
    OdGeVector3d up = eyeToWorld.getCsYAxis();
    // A given gsView overrides the up direction only.
    if (gsView)
        up = gsView->upVector();
    m_view->setView(target + eyeToWorld.getCsZAxis(), target, up, drawInfo.GetViewWidth(),
                    drawInfo.GetViewHeight());
    m_view->setViewport(drawInfo.GetOutputRect());
}
