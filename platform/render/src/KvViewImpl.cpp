/*
 * Keeps one view's camera, clip planes, viewport and drawables, and works out the matrices and
 * visibility tests that follow from them. World points go through viewingMatrix into eye
 * coordinates, where the target is the origin and z grows toward the camera, then through
 * projectionMatrix and screenMatrix into device coordinates. The setters store values and the
 * matrices are worked out afresh on each call, so a new camera, viewport or device size takes
 * effect at the next query. A viewport is held either as fractions of the device or as a device
 * rectangle, and deviceViewport settles which one counts.
 */
#include "KvViewImpl.h"

#include "KvVectorizeDevice.h"

#include <algorithm>
#include <cmath>

ODRX_CONS_DEFINE_MEMBERS(CKvViewImpl, CKvView, RXIMPL_CONSTR)

namespace
{
// Exists for its constructor, which registers the class with the runtime type system while the
// statics of the binary are initialised.
struct KvViewRegistration
{
    KvViewRegistration() { CKvViewImpl::rxInit(); }
};
const KvViewRegistration g_registration;

// Scales v to length 1; a vector too short to divide by gives the fallback, so a zero vector does
// not put NaN into the matrices.
OdGeVector3d unit(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
    const double len = v.length();
    return len > 1e-300 ? OdGeVector3d(v.x / len, v.y / len, v.z / len) : fallback;
}
} // namespace

CKvViewImpl::CKvViewImpl() = default;

CKvViewImpl::~CKvViewImpl() = default;

void CKvViewImpl::InitView(CKvVectorizeDevice* device, const OdGsClientViewInfo* info, bool updating)
{
    m_device = device;
    // Without info the view keeps the client info it had, on which the viewport number and
    // IsPaperSpaceOverall depend.
    if (info)
        m_info = *info;
    m_madeWhileUpdating = updating;
}

OdGsDevice* CKvViewImpl::device() const
{
    return m_device;
}

void CKvViewImpl::clientViewInfo(OdGsClientViewInfo& info) const
{
    info = m_info;
}

void CKvViewImpl::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight)
{
    m_lowerLeft = lowerLeft;
    m_upperRight = upperRight;
    // The last setViewport call wins: this one drops a device rectangle set earlier, and the
    // viewport follows the device size again.
    m_dcViewportSet = false;
}

void CKvViewImpl::setViewport(const OdGsDCRect& screenRect)
{
    setViewport(OdGsDCRectDouble(screenRect));
}

void CKvViewImpl::setViewport(const OdGsDCRectDouble& screenRect)
{
    m_dcViewport = screenRect;
    m_dcViewportSet = true;
}

OdGsDCRectDouble CKvViewImpl::deviceViewport() const
{
    if (m_dcViewportSet)
        return m_dcViewport;
    // The fractions are applied to the device's present rectangle. On a device from (0,100) to
    // (200,0), the lower left (0.5,0) becomes (100,100), since dy is -100 and y = 0 stands for the
    // lower edge.
    OdGsDCRectDouble deviceRect;
    if (m_device)
        m_device->getSize(deviceRect);
    const double dx = deviceRect.m_max.x - deviceRect.m_min.x;
    const double dy = deviceRect.m_max.y - deviceRect.m_min.y;
    return OdGsDCRectDouble(
        OdGePoint2d(deviceRect.m_min.x + m_lowerLeft.x * dx, deviceRect.m_min.y + m_lowerLeft.y * dy),
        OdGePoint2d(deviceRect.m_min.x + m_upperRight.x * dx, deviceRect.m_min.y + m_upperRight.y * dy));
}

void CKvViewImpl::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
    if (!m_dcViewportSet)
    {
        lowerLeft = m_lowerLeft;
        upperRight = m_upperRight;
        return;
    }
    // The inverse of deviceViewport: a device rectangle is turned back into fractions of the
    // device. A device without width or height gives 0 in that direction instead of a division by
    // zero.
    OdGsDCRectDouble deviceRect;
    if (m_device)
        m_device->getSize(deviceRect);
    const double dx = deviceRect.m_max.x - deviceRect.m_min.x;
    const double dy = deviceRect.m_max.y - deviceRect.m_min.y;
    auto norm = [&](const OdGePoint2d& p)
    {
        return OdGePoint2d(dx != 0 ? (p.x - deviceRect.m_min.x) / dx : 0.0,
                           dy != 0 ? (p.y - deviceRect.m_min.y) / dy : 0.0);
    };
    lowerLeft = norm(m_dcViewport.m_min);
    upperRight = norm(m_dcViewport.m_max);
}

void CKvViewImpl::getViewport(OdGsDCRect& screenRect) const
{
    screenRect = deviceViewport().round();
}

void CKvViewImpl::getViewport(OdGsDCRectDouble& screenRect) const
{
    screenRect = deviceViewport();
}

void CKvViewImpl::setMode(RenderMode mode)
{
    m_mode = mode;
}

OdGsView::RenderMode CKvViewImpl::mode() const
{
    return m_mode;
}

bool CKvViewImpl::add(OdGiDrawable* pSceneGraph, OdGsModel*)
{
    if (!pSceneGraph)
        return false;
    // A drawable already in the list counts as added, so the list holds no duplicates and erase
    // can stop at its first match.
    for (const OdGiDrawablePtr& d : m_drawables)
        if (d.get() == pSceneGraph)
            return true;
    m_drawables.push_back(OdGiDrawablePtr(pSceneGraph));
    return true;
}

bool CKvViewImpl::erase(OdGiDrawable* pSceneGraph)
{
    for (unsigned int i = 0; i < m_drawables.size(); ++i)
        if (m_drawables[i].get() == pSceneGraph)
        {
            // Removing shifts the later entries down, so the loop must not go on with this index.
            m_drawables.removeAt(i);
            return true;
        }
    return false;
}

void CKvViewImpl::eraseAll()
{
    m_drawables.clear();
}

void CKvViewImpl::invalidate() {}

void CKvViewImpl::invalidate(const OdGsDCRect&) {}

bool CKvViewImpl::isValid() const
{
    // The view caches no picture, which is why invalidate and update have nothing to do and the
    // answer does not depend on them.
    return false;
}

void CKvViewImpl::update() {}

void CKvViewImpl::hide()
{
    m_visible = false;
}

void CKvViewImpl::show()
{
    m_visible = true;
}

bool CKvViewImpl::isVisible()
{
    return m_visible;
}

void CKvViewImpl::setView(const OdGePoint3d& position, const OdGePoint3d& target,
                          const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                          Projection projection)
{
    // The up vector is kept as given; viewingMatrix makes it square to the line of sight, so it
    // need be neither of unit length nor perpendicular.
    m_position = position;
    m_target = target;
    m_up = upVector;
    m_fieldWidth = fieldWidth;
    m_fieldHeight = fieldHeight;
    m_projection = projection;
}

OdGePoint3d CKvViewImpl::position() const
{
    return m_position;
}
OdGePoint3d CKvViewImpl::target() const
{
    return m_target;
}
OdGeVector3d CKvViewImpl::upVector() const
{
    return m_up;
}
double CKvViewImpl::fieldWidth() const
{
    return m_fieldWidth;
}
double CKvViewImpl::fieldHeight() const
{
    return m_fieldHeight;
}
bool CKvViewImpl::isPerspective() const
{
    return m_projection == kPerspective;
}
double CKvViewImpl::focalLength() const
{
    // The distance from camera to target; zero when they coincide, which projectionMatrix has to
    // check before dividing.
    return (m_position - m_target).length();
}
void CKvViewImpl::setEnableFrontClip(bool enable)
{
    m_frontClip = enable;
}
bool CKvViewImpl::isFrontClipped() const
{
    return m_frontClip;
}
void CKvViewImpl::setFrontClip(double distance)
{
    // Measured along eye z from the target, positive toward the camera. The distance is kept while
    // the clip is off and counts only once it is enabled.
    m_frontClipDistance = distance;
}
double CKvViewImpl::frontClip() const
{
    return m_frontClipDistance;
}
void CKvViewImpl::setEnableBackClip(bool enable)
{
    m_backClip = enable;
}
bool CKvViewImpl::isBackClipped() const
{
    return m_backClip;
}
void CKvViewImpl::setBackClip(double distance)
{
    m_backClipDistance = distance;
}
double CKvViewImpl::backClip() const
{
    return m_backClipDistance;
}

OdGeMatrix3d CKvViewImpl::viewingMatrix() const
{
    // Right-handed eye axes: z from the target to the camera, x to the right, y up. With the
    // camera at (0,0,10), the target at the origin and up (0,1,0), z is (0,0,1), x = up x z is
    // (1,0,0) and y = z x x is (0,1,0).
    const OdGeVector3d z = unit(m_position - m_target, OdGeVector3d::kZAxis);
    const OdGeVector3d x = unit(m_up.crossProduct(z), OdGeVector3d::kXAxis);
    const OdGeVector3d y = z.crossProduct(x);
    // The inverse of the eye frame: rows are the axes, then the target moves to the origin.
    OdGeMatrix3d m;
    const OdGeVector3d axes[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        m.entry[r][0] = axes[r].x;
        m.entry[r][1] = axes[r].y;
        m.entry[r][2] = axes[r].z;
        // The translation that sends the target to zero: with the target at (3,0,0) and x along
        // world X the entry is -3, and 3 - 3 = 0.
        m.entry[r][3] = -axes[r].dotProduct(m_target.asVector());
    }
    return m;
}

OdGeMatrix3d CKvViewImpl::projectionMatrix() const
{
    OdGeMatrix3d m;
    if (m_projection == kPerspective)
    {
        // Points in the target plane have z = 0 and w = 1, so the field size holds exactly there.
        // With f = 10 a point at z = 5 gets w = 0.5 and appears twice as large after the division.
        // A zero focal length leaves the matrix as for a parallel view.
        const double f = focalLength();
        if (f > 0)
            m.entry[3][2] = -1.0 / f; // w = 1 - z / f
    }
    return m;
}

void CKvViewImpl::effectiveField(double& width, double& height) const
{
    width = m_fieldWidth;
    height = m_fieldHeight;
    if (!m_aspectMaintained)
        return;
    const OdGsDCRectDouble vp = deviceViewport();
    const double w = std::fabs(vp.m_max.x - vp.m_min.x);
    const double h = std::fabs(vp.m_max.y - vp.m_min.y);
    // Written so that NaN fails too; the field then stays as set instead of being divided by zero.
    if (!(w > 0 && h > 0 && width > 0 && height > 0))
        return;
    // Only the side that is too short grows, so all of the set field stays visible. A 10 x 10
    // field in a 200 x 100 viewport becomes 20 x 10; a 20 x 5 field in a 100 x 100 one becomes 20
    // x 20.
    if (width / height > w / h)
        height = width * h / w;
    else
        width = height * w / h;
}

OdGeMatrix3d CKvViewImpl::screenMatrix() const
{
    const OdGsDCRectDouble vp = deviceViewport();
    double fw = 0.0, fh = 0.0;
    effectiveField(fw, fh);
    OdGeMatrix3d m;
    // The scales keep their sign, so a viewport whose y runs downward flips the picture. For
    // (0,100) to (200,0) and a 20 x 10 field they are 10 and -10 around the centre (100,50), and
    // eye point (5,2) lands on (150,30).
    m.entry[0][0] = fw != 0 ? (vp.m_max.x - vp.m_min.x) / fw : 0.0;
    m.entry[1][1] = fh != 0 ? (vp.m_max.y - vp.m_min.y) / fh : 0.0;
    m.entry[0][3] = (vp.m_min.x + vp.m_max.x) / 2;
    m.entry[1][3] = (vp.m_min.y + vp.m_max.y) / 2;
    return m;
}

OdGeMatrix3d CKvViewImpl::worldToDeviceMatrix() const
{
    // Applied from right to left: view, projection, screen. Swapping factors changes the result,
    // as the projection needs eye coordinates.
    return screenMatrix() * projectionMatrix() * viewingMatrix();
}

OdGeMatrix3d CKvViewImpl::objectToDeviceMatrix() const
{
    return worldToDeviceMatrix();
}

bool CKvViewImpl::inClipPlanes(const OdGePoint3d& eye) const
{
    // The front plane cuts what lies nearer to the camera, with larger z, and the back plane what
    // lies farther away. Points on a plane are kept.
    if (m_frontClip && eye.z > m_frontClipDistance)
        return false;
    if (m_backClip && eye.z < m_backClipDistance)
        return false;
    return true;
}

bool CKvViewImpl::pointInView(const OdGePoint3d& pt) const
{
    const OdGePoint3d eye = viewingMatrix() * pt;
    if (!inClipPlanes(eye))
        return false;
    const double tol = OdGeContext::gTol.equalPoint();
    double hw = m_fieldWidth / 2, hh = m_fieldHeight / 2;
    if (m_projection == kPerspective)
    {
        const double f = focalLength();
        if (eye.z >= f)
            return false; // behind the camera
        // The visible field widens with distance from the camera: with f = 10 a point at z = -10
        // is tested against twice the half sizes, one at z = 0 against the field as set.
        const double k = (f - eye.z) / f;
        hw *= k;
        hh *= k;
    }
    return std::fabs(eye.x) <= hw + tol && std::fabs(eye.y) <= hh + tol;
}

bool CKvViewImpl::extentsInView(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) const
{
    // Some corner of the box in the field, or the field inside the box.
    for (int i = 0; i < 8; ++i)
        if (pointInView(OdGePoint3d((i & 1) ? maxPt.x : minPt.x, (i & 2) ? maxPt.y : minPt.y,
                                    (i & 4) ? maxPt.z : minPt.z)))
            return true;
    const OdGeMatrix3d toEye = viewingMatrix();
    // Starts inside out so that the first corner sets both bounds.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    // The bits of i choose the corner: i = 5 takes the maximum x, the minimum y and the maximum z.
    for (int i = 0; i < 8; ++i)
    {
        const OdGePoint3d e = toEye * OdGePoint3d((i & 1) ? maxPt.x : minPt.x, (i & 2) ? maxPt.y : minPt.y,
                                                  (i & 4) ? maxPt.z : minPt.z);
        const double c[3] = {e.x, e.y, e.z};
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    // Out only when even the farthest corner lies in front of the front plane; a box that
    // straddles it still counts.
    if (m_frontClip && lo[2] > m_frontClipDistance)
        return false;
    if (m_backClip && hi[2] < m_backClipDistance)
        return false;
    const double tol = OdGeContext::gTol.equalPoint();
    // Overlap of the box's eye-aligned bounds with the field. The bounds of a turned box are
    // larger than the box, so one just outside a corner may still be reported as in view.
    return lo[0] <= m_fieldWidth / 2 + tol && hi[0] >= -m_fieldWidth / 2 - tol &&
           lo[1] <= m_fieldHeight / 2 + tol && hi[1] >= -m_fieldHeight / 2 - tol;
}

bool CKvViewImpl::IsOverall() const
{
    return IsPaperSpaceOverall();
}

bool CKvViewImpl::IsPaperSpaceOverall() const
{
    // Viewport number 1 alone is not enough: a view flagged as dependent is not the overall one.
    return m_info.viewportId == 1 && (m_info.viewportFlags & OdGsClientViewInfo::kDependentViewport) == 0;
}

short CKvViewImpl::GetCadWindowId() const
{
    return static_cast<short>(m_info.viewportId);
}

void CKvViewImpl::SetFieldAspectMaintained(bool maintained)
{
    m_aspectMaintained = maintained;
}

bool CKvViewImpl::IsFieldAspectMaintained() const
{
    return m_aspectMaintained;
}

OdDbObjectId CKvViewImpl::viewportObjectId() const
{
    return m_info.viewportObjectId;
}

bool CKvViewImpl::pointInViewport(const OdGePoint2d& p) const
{
    // Either corner may hold the larger y, so both are ordered before comparing. The edges belong
    // to the viewport.
    const OdGsDCRectDouble vp = deviceViewport();
    return p.x >= std::min(vp.m_min.x, vp.m_max.x) && p.x <= std::max(vp.m_min.x, vp.m_max.x) &&
           p.y >= std::min(vp.m_min.y, vp.m_max.y) && p.y <= std::max(vp.m_min.y, vp.m_max.y);
}

void CKvViewImpl::InitializeLastRegenSnapShot()
{
    // Copies the camera as it is now; later setView calls leave the snapshot alone.
    m_lastRegen = CKvViewportSnapShot(*this);
}

OdGeMatrix3d CKvViewImpl::getEyeToScreenMatrix() const
{
    return screenMatrix() * projectionMatrix();
}

OdGeMatrix3d CKvViewImpl::GetCorrectionScreenMatrix() const
{
    return OdGeMatrix3d();
}
