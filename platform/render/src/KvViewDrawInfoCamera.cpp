// The draw information of a camera of its own: what the drag preview draws a view's
// entities with, in a picture larger than the view or around another point.
#include "KvViewDrawInfo.h"

#include "KvVectorizeDevice.h"
#include "KvViewImpl.h"

#include <cmath>

void CKvViewDrawInfo::InitializeDatabase(const OdDbObjectId& viewportId)
{
    m_database = viewportId.isNull() ? nullptr : viewportId.database();
}

void CKvViewDrawInfo::InitializeFromKvView(const CKvView* view)
{
    const CKvViewImpl* impl = dynamic_cast<const CKvViewImpl*>(view);
    CKvVectorizeDevice* device = impl ? impl->GetKvDevice() : nullptr;
    InitializeFromView(const_cast<CKvView*>(view), device);
    m_eyeToOutputGiven = false;
    if (!view)
        return;
    m_deviceSize = OdGePoint2d(std::fabs(m_outputRect.m_max.x - m_outputRect.m_min.x),
                               std::fabs(m_outputRect.m_max.y - m_outputRect.m_min.y));
    m_outputSize = device ? OdGePoint2d(device->GetDeviceWidth(), device->GetDeviceHeight()) : m_deviceSize;
}

void CKvViewDrawInfo::InitializeView(const OdGePoint3d& position, const OdGePoint3d& target,
                                     const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                                     bool perspective)
{
    // The render library's view owns the camera arithmetic; a view of no device lends it.
    CKvViewImplPtr camera = CKvViewImpl::createObject();
    camera->setView(position, target, upVector, fieldWidth, fieldHeight,
                    perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    m_worldToEye = camera->viewingMatrix();
    m_viewWidth = fieldWidth;
    m_viewHeight = fieldHeight;
    m_target = target;
    const OdGeVector3d d = position - target;
    if (d.length() > 0)
        m_direction = OdGeVector3d(d.x / d.length(), d.y / d.length(), d.z / d.length());
}

void CKvViewDrawInfo::InitializeOutputSize(double width, double height)
{
    m_outputSize = OdGePoint2d(width, height);
    m_outputHeight = height;
    m_outputRect = OdGsDCRectDouble(OdGePoint2d(0, height), OdGePoint2d(width, 0));
}
