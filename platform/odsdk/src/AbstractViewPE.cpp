// The view protocol of viewports, view table records and graphics views.
#include "AbstractViewPE.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "Gs/GsView.h"

#include <atomic>
#include <cmath>

namespace
{

// Null until odgiSetExtentsFunc is called, and plotExtents answers false while it is null. Atomic,
// so that one thread may set it while another reads it.
std::atomic<OdGiExtentsFunc> g_extentsFunc{nullptr};

// A view as the protocol sees it.
struct ViewParams
{
    OdGePoint3d target;
    OdGeVector3d direction = OdGeVector3d::kZAxis;
    double twist = 0.0;
    double fieldWidth = 0.0;
    double fieldHeight = 0.0;
    bool perspective = false;
    // Stays false for a null object or one of a class that readView does not handle. The
    // single-value getters do not look at it and answer the defaults; the copying setView refuses
    // such a source.
    bool valid = false;
    // Set for graphics views, whose up vector is their own.
    bool hasUp = false;
    OdGeVector3d up = OdGeVector3d::kYAxis;
};

OdGeVector3d normalised(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
    const double len = v.length();
    // A zero vector, or one whose length is NaN, fails this test and gives the fallback, so no
    // caller divides by zero.
    return len > 1e-300 ? OdGeVector3d(v.x / len, v.y / len, v.z / len) : fallback;
}

// The plan axes of a view direction (arbitrary axis rule), turned by the twist: screen x
// and screen y in world coordinates.
void screenAxes(const OdGeVector3d& direction, double twist, OdGeVector3d& xAxis, OdGeVector3d& yAxis)
{
    const OdGeMatrix3d plan = OdGeMatrix3d::planeToWorld(normalised(direction, OdGeVector3d::kZAxis));
    const OdGeVector3d px = plan.getCsXAxis();
    const OdGeVector3d py = plan.getCsYAxis();
    // Screen x is plan x turned by -twist, so that a positive twist turns what the view
    // shows counter-clockwise on the screen.
    const double c = std::cos(twist), s = std::sin(twist);
    // With direction +Z, plan x and y are the world's. A twist of 90 degrees has c = 0 and s = 1,
    // so screen x is (0, -1, 0) and screen y is (1, 0, 0): world x points up the screen. setView
    // counts on this sign when it turns an up vector back into a twist.
    xAxis = OdGeVector3d(px.x * c - py.x * s, px.y * c - py.y * s, px.z * c - py.z * s);
    yAxis = OdGeVector3d(px.x * s + py.x * c, px.y * s + py.y * c, px.z * s + py.z * c);
}

// Brings the three kinds of view into one form, so that the getters and setView need not know the
// class. Nothing is cached: each getter reads the view afresh.
ViewParams readView(const OdRxObject* pView)
{
    ViewParams p;
    if (!pView)
        return p;
    if (const OdGsView* pGs = dynamic_cast<const OdGsView*>(pView))
    {
        p.target = pGs->target();
        // Keeps where the eye lies but not how far away it is.
        p.direction = normalised(pGs->position() - pGs->target(), OdGeVector3d::kZAxis);
        p.up = pGs->upVector();
        p.hasUp = true;
        p.fieldWidth = pGs->fieldWidth();
        p.fieldHeight = pGs->fieldHeight();
        p.perspective = pGs->isPerspective();
        p.valid = true;
        return p;
    }
    if (const OdDbViewport* pVp = dynamic_cast<const OdDbViewport*>(pView))
    {
        // The view centre is kept in the viewport's display coordinates, around its target.
        OdGeVector3d sx, sy;
        p.direction = normalised(pVp->viewDirection(), OdGeVector3d::kZAxis);
        p.twist = pVp->twistAngle();
        screenAxes(p.direction, p.twist, sx, sy);
        const OdGePoint2d c = pVp->viewCenter();
        // In a plan view without twist, a view target of (10, 0, 0) and a centre of (3, 4) give
        // (13, 4, 0). setView does the reverse, so the two must change together.
        p.target = pVp->viewTarget() + sx * c.x + sy * c.y;
        p.fieldHeight = pVp->viewHeight();
        // The width follows the viewport's proportions: a view height of 50 in a viewport 200 wide
        // and 100 high gives 100. Without a positive height the field is taken as square.
        p.fieldWidth = pVp->height() > 0 ? p.fieldHeight * pVp->width() / pVp->height() : p.fieldHeight;
        p.valid = true;
        return p;
    }
    if (const OdDbAbstractViewTableRecord* pRec = dynamic_cast<const OdDbAbstractViewTableRecord*>(pView))
    {
        OdGeVector3d sx, sy;
        // p still has its default direction and twist here, so the axes are world x and y, and a
        // centre of (3, 4) gives the target (3, 4, 0).
        screenAxes(p.direction, p.twist, sx, sy);
        const OdGePoint2d c = pRec->centerPoint();
        p.target = OdGePoint3d::kOrigin + sx * c.x + sy * c.y;
        p.fieldHeight = pRec->height();
        p.fieldWidth = pRec->width() > 0 ? pRec->width() : pRec->height();
        p.valid = true;
    }
    return p;
}

OdGeVector3d upOf(const ViewParams& p)
{
    if (p.hasUp)
        return normalised(p.up, OdGeVector3d::kYAxis);
    OdGeVector3d sx, sy;
    screenAxes(p.direction, p.twist, sx, sy);
    return sy;
}

} // namespace

void odgiSetExtentsFunc(OdGiExtentsFunc func)
{
    g_extentsFunc = func;
}

OdGiExtentsFunc odgiExtentsFunc()
{
    return g_extentsFunc;
}

OdGePoint3d OdAbstractViewPE::target(const OdRxObject* pView) const
{
    return readView(pView).target;
}

OdGeVector3d OdAbstractViewPE::direction(const OdRxObject* pView) const
{
    return readView(pView).direction;
}

OdGeVector3d OdAbstractViewPE::upVector(const OdRxObject* pView) const
{
    return upOf(readView(pView));
}

double OdAbstractViewPE::fieldWidth(const OdRxObject* pView) const
{
    return readView(pView).fieldWidth;
}

double OdAbstractViewPE::fieldHeight(const OdRxObject* pView) const
{
    return readView(pView).fieldHeight;
}

bool OdAbstractViewPE::isPerspective(const OdRxObject* pView) const
{
    return readView(pView).perspective;
}

double OdAbstractViewPE::viewTwist(const OdRxObject* pView) const
{
    return readView(pView).twist;
}

OdGeMatrix3d OdAbstractViewPE::eyeToWorld(const OdRxObject* pView) const
{
    const ViewParams p = readView(pView);
    const OdGeVector3d up = upOf(p);
    const OdGeVector3d z = normalised(p.direction, OdGeVector3d::kZAxis);
    // The up vector need not be square to z: the cross product drops its part along z, and y is
    // then rebuilt from z and x. An up vector parallel to z leaves nothing, and world x is used
    // instead.
    const OdGeVector3d x = normalised(up.crossProduct(z), OdGeVector3d::kXAxis);
    const OdGeVector3d y = z.crossProduct(x);
    return OdGeMatrix3d().setCoordSystem(p.target, x, y, z);
}

bool OdAbstractViewPE::setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                               const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                               bool isPerspective) const
{
    if (OdGsView* pGs = dynamic_cast<OdGsView*>(pView))
    {
        // The eye goes one unit from the target along the direction, since the caller gives no
        // distance.
        pGs->setView(target + normalised(direction, OdGeVector3d::kZAxis), target, upVector, fieldWidth,
                     fieldHeight, isPerspective ? OdGsView::kPerspective : OdGsView::kParallel);
        return true;
    }
    if (OdDbViewport* pVp = dynamic_cast<OdDbViewport*>(pView))
    {
        // The viewport keeps its direction and target; the up vector becomes its twist, and
        // the centre goes into its display coordinates around the target.
        const ViewParams p = readView(pVp);
        OdGeVector3d sx, sy;
        screenAxes(p.direction, 0.0, sx, sy);
        const double upX = upVector.dotProduct(sx), upY = upVector.dotProduct(sy);
        // Measured on the untwisted axes, screen y for a twist t is (sin t, cos t), hence atan2
        // with x first. In a plan view an up vector of world x gives (1, 0) and a twist of 90
        // degrees. An up vector along the view direction gives (0, 0), says nothing about the
        // twist, and leaves the old one.
        if (upX != 0.0 || upY != 0.0)
            pVp->setTwistAngle(std::atan2(upX, upY));
        // Taken again with the twist now stored, because readView applies the centre along the
        // twisted axes.
        screenAxes(p.direction, pVp->twistAngle(), sx, sy);
        const OdGeVector3d t = target - pVp->viewTarget();
        pVp->setViewCenter(OdGePoint2d(t.dotProduct(sx), t.dotProduct(sy)));
        pVp->setViewHeight(fieldHeight);
        (void)fieldWidth;
        (void)direction;
        (void)upVector;
        (void)isPerspective;
        return true;
    }
    if (OdDbAbstractViewTableRecord* pRec = dynamic_cast<OdDbAbstractViewTableRecord*>(pView))
    {
        OdGeVector3d sx, sy;
        screenAxes(OdGeVector3d::kZAxis, 0.0, sx, sy);
        const OdGeVector3d t = target.asVector();
        pRec->setCenterPoint(OdGePoint2d(t.dotProduct(sx), t.dotProduct(sy)));
        pRec->setHeight(fieldHeight);
        pRec->setWidth(fieldWidth);
        return true;
    }
    return false;
}

bool OdAbstractViewPE::setView(OdRxObject* pDestinationView, const OdRxObject* pSourceView) const
{
    // The source is read in full before the destination is written. Its twist travels as an up
    // vector, which a viewport destination turns back into a twist.
    const ViewParams p = readView(pSourceView);
    if (!p.valid)
        return false;
    return setView(pDestinationView, p.target, p.direction, upOf(p), p.fieldWidth, p.fieldHeight,
                   p.perspective);
}

OdGiDrawablePtr OdAbstractViewPE::shownDrawable(const OdRxObject* pView)
{
    if (!pView)
        return OdGiDrawablePtr();
    if (const OdGsView* pGs = dynamic_cast<const OdGsView*>(pView))
    {
        // What the view's viewport record shows.
        OdGsClientViewInfo info;
        pGs->clientViewInfo(info);
        OdDbObjectPtr pRecord = info.viewportObjectId.openObject();
        // The recursion goes one level deep, as the record is a database object and takes the
        // branches below.
        return pRecord.isNull() ? OdGiDrawablePtr() : shownDrawable(pRecord.get());
    }
    const OdDbObject* pObj = dynamic_cast<const OdDbObject*>(pView);
    OdDbDatabase* pDb = pObj ? pObj->database() : nullptr;
    if (const OdDbViewport* pVp = dynamic_cast<const OdDbViewport*>(pView))
    {
        // The overall viewport (number 1) shows the sheet: the block it stands in.
        if (pVp->number() == 1)
        {
            // If the owner cannot be opened, control falls through to model space, as for other
            // viewports.
            OdDbObjectPtr pBlock = pVp->ownerId().openObject();
            if (!pBlock.isNull())
                return OdGiDrawablePtr(static_cast<OdGiDrawable*>(pBlock.get()));
        }
    }
    // The answered pointer takes its own reference before the temporary from openObject gives up
    // its one at the end of the statement.
    if (pDb)
        return OdGiDrawablePtr(pDb->getModelSpaceId().openObject().get());
    return OdGiDrawablePtr();
}

bool OdAbstractViewPE::plotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents,
                                   const OdGeMatrix3d* pWorldToEye) const
{
    return plotExtents(pView, extents, pWorldToEye, nullptr);
}

bool OdAbstractViewPE::plotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents,
                                   const OdGeMatrix3d* pWorldToEye, volatile bool* pAbort) const
{
    // Read once into a local, so that the pointer tested is also the one called, even if another
    // thread replaces it in between.
    const OdGiExtentsFunc func = g_extentsFunc;
    if (!func)
        return false;
    OdGiDrawablePtr pDrawable = shownDrawable(pView);
    if (pDrawable.isNull())
        return false;
    OdGeExtents3d ext;
    // extents is written after both checks pass, so a failed or invalid result leaves the caller's
    // block as it was.
    if (!func(pDrawable.get(), pWorldToEye ? *pWorldToEye : worldToEye(pView), ext, pAbort) ||
        !ext.isValidExtents())
        return false;
    extents.set(ext.minPoint(), ext.maxPoint());
    return true;
}
