/*
 * Gives a view's methods bodies that hold no state: setters and update calls do nothing, and
 * getters answer fixed values. What is set is therefore not read back; setView, for one, leaves
 * position and target as they are. The one computed result is worldToDeviceMatrix, which
 * multiplies the three partial matrices and which objectToDeviceMatrix passes on.
 */
#include "Gs/GsView.h"

ODRX_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject, RXIMPL_CONSTR)

OdGsDevice* OdGsView::device() const
{
    return nullptr;
}
void OdGsView::clientViewInfo(OdGsClientViewInfo& info) const
{
    info = OdGsClientViewInfo();
}
void OdGsView::setViewport(const OdGePoint2d&, const OdGePoint2d&) {}
void OdGsView::setViewport(const OdGsDCRect&) {}
void OdGsView::setViewport(const OdGsDCRectDouble&) {}
void OdGsView::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
    // The unit square, whatever rectangle was passed to setViewport.
    lowerLeft.set(0, 0);
    upperRight.set(1, 1);
}
void OdGsView::getViewport(OdGsDCRect& screenRect) const
{
    screenRect = OdGsDCRect();
}
void OdGsView::getViewport(OdGsDCRectDouble& screenRect) const
{
    screenRect = OdGsDCRectDouble();
}
void OdGsView::setMode(RenderMode) {}
OdGsView::RenderMode OdGsView::mode() const
{
    return k2DOptimized;
}
bool OdGsView::add(OdGiDrawable*, OdGsModel*)
{
    // False tells the caller that the drawable was not taken; no pointer to it is kept.
    return false;
}
bool OdGsView::erase(OdGiDrawable*)
{
    return false;
}
void OdGsView::eraseAll() {}
void OdGsView::invalidate() {}
void OdGsView::invalidate(const OdGsDCRect&) {}
bool OdGsView::isValid() const
{
    return false;
}
void OdGsView::update() {}
void OdGsView::hide() {}
void OdGsView::show() {}
bool OdGsView::isVisible()
{
    // Stays true after hide(), which records nothing.
    return true;
}
void OdGsView::setView(const OdGePoint3d&, const OdGePoint3d&, const OdGeVector3d&, double, double,
                       Projection)
{
}
OdGePoint3d OdGsView::position() const
{
    // One unit from the target at the origin, so the line of sight runs along (0, 0, -1),
    // perpendicular to the up vector along Y.
    return OdGePoint3d(0, 0, 1);
}
OdGePoint3d OdGsView::target() const
{
    return OdGePoint3d::kOrigin;
}
OdGeVector3d OdGsView::upVector() const
{
    return OdGeVector3d::kYAxis;
}
double OdGsView::fieldWidth() const
{
    return 0.0;
}
double OdGsView::fieldHeight() const
{
    return 0.0;
}
bool OdGsView::isPerspective() const
{
    return false;
}
double OdGsView::focalLength() const
{
    return 1.0;
}
void OdGsView::setEnableFrontClip(bool) {}
bool OdGsView::isFrontClipped() const
{
    return false;
}
void OdGsView::setFrontClip(double) {}
double OdGsView::frontClip() const
{
    return 0.0;
}
void OdGsView::setEnableBackClip(bool) {}
bool OdGsView::isBackClipped() const
{
    return false;
}
void OdGsView::setBackClip(double) {}
double OdGsView::backClip() const
{
    return 0.0;
}
OdGeMatrix3d OdGsView::viewingMatrix() const
{
    return OdGeMatrix3d();
}
OdGeMatrix3d OdGsView::projectionMatrix() const
{
    return OdGeMatrix3d();
}
OdGeMatrix3d OdGsView::screenMatrix() const
{
    return OdGeMatrix3d();
}
OdGeMatrix3d OdGsView::worldToDeviceMatrix() const
{
    // A point multiplied on the right meets the viewing matrix first, then the projection, then
    // the screen matrix. Matrix products don't commute, so the order must stay.
    return screenMatrix() * projectionMatrix() * viewingMatrix();
}
OdGeMatrix3d OdGsView::objectToDeviceMatrix() const
{
    // Object coordinates count as world coordinates here; no model transform enters.
    return worldToDeviceMatrix();
}
bool OdGsView::pointInView(const OdGePoint3d&) const
{
    return false;
}
bool OdGsView::extentsInView(const OdGePoint3d&, const OdGePoint3d&) const
{
    return false;
}
