// The plot area of a job and the view that puts it on the paper.

#include "KvExportSettings.h"

#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "Ge/GeExtents3d.h"
#include "KvAbstractViewPE.h"
#include "KvDatabase.h"
#include "KvPaperProperties.h"
#include "KvViewImpl.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace
{
// NaN fails the comparison with 0 and infinity fails isfinite, so a resolution that passes can be
// divided by.
bool usableDpi(const DPI& dpi)
{
    return dpi.x > 0.0 && dpi.y > 0.0 && std::isfinite(dpi.x) && std::isfinite(dpi.y);
}

// A zero vector comes back unchanged instead of being divided by its length of 0.
OdGeVector3d normalised(const OdGeVector3d& v)
{
    const double length = v.length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The view's x and y axes in world coordinates.
void viewAxes(const OdGeVector3d& direction, const OdGeVector3d& up, OdGeVector3d& xAxis, OdGeVector3d& yAxis)
{
    // The direction points from the target to the eye, so up x direction gives the axis to the
    // right: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    xAxis = normalised(up.crossProduct(direction));
    yAxis = normalised(up);
}

// The point moved along the direction onto the plane through the target with that normal.
OdGePoint3d ontoViewPlane(const OdGePoint3d& point, const OdGePoint3d& target, const OdGeVector3d& direction)
{
    // Takes away the part of the offset that lies along the normal. With the target (0, 0, 5) and
    // the direction (0, 0, 1), the point (3, 4, 0) becomes (3, 4, 5). In a parallel view the point
    // still appears at the same place.
    const OdGeVector3d normal = normalised(direction);
    return point - normal * (point - target).dotProduct(normal);
}

// The x-y bounding rectangle of the points.
QRectF boundingRect(const OdGePoint3d* points, int count)
{
    // Needs at least one point, because the first one starts all four bounds.
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i)
    {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// The four corners of a plot area of w by h around the centre.
void areaCorners(const OdGePoint3d& centre, double w, double h, const OdGeVector3d& xAxis,
                 const OdGeVector3d& yAxis, OdGePoint3d corners[4])
{
    // The corners run around the area from the lower left one, as seen along the view's own axes,
    // which need not be those of the world.
    const OdGeVector3d dx = xAxis * (w / 2.0);
    const OdGeVector3d dy = yAxis * (h / 2.0);
    corners[0] = centre - dx - dy;
    corners[1] = centre + dx - dy;
    corners[2] = centre + dx + dy;
    corners[3] = centre - dx + dy;
}
} // namespace

// --- the job's view ---------------------------------------------------------------------------

namespace
{
// The viewport a layout shows: the model layout's active viewport record, a paper layout's
// overall viewport; null when there is none.
OdDbObjectId shownViewportId(const OdDbLayout& layout, OdDbDatabase* database)
{
    // The space is recognised by its block table record; the database must not be null.
    const bool model = layout.getBlockTableRecordId() == database->getModelSpaceId();
    if (!model)
        return layout.overallVportId();
    // The viewport that the layout names goes first; the *Active record of the viewport table is
    // the fallback.
    if (!layout.activeViewportId().isNull())
        return layout.activeViewportId();
    const OdDbViewportTablePtr table =
        OdDbViewportTable::cast(database->getViewportTableId().openObject(OdDb::kForRead));
    return table.isNull() ? OdDbObjectId::kNull : table->getAt(OD_T("*Active"));
}
} // namespace

void CKvExportSettings::setView(OdRxObject* viewObject)
{
    // The object and the protocol that reads it change together, since each protocol call passes
    // this object. The cached plot extents belong to the former view and are dropped.
    m_viewObject = viewObject;
    m_viewProtocol = OdAbstractViewPE::cast(viewObject);
    m_extents = PlotExtents();
}

// Sets the view in two steps: the drawing's record first, to note its target in m_viewTarget, then
// the host's graphics view if there is one. If the layout cannot be opened, the job's view stays
// as it was.
void CKvExportSettings::chooseView(const OdDbPlotSettings& settings)
{
    const OdDbObjectId layoutId = GetLayoutId();
    OdDbDatabase* database = layoutId.database();
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    if (!database || layout.isNull())
        return;

    // A named view of the drawing. A name that the view table does not hold falls back to
    // the layout's own view.
    if (m_plotType == OdDbPlotSettings::kView)
    {
        const OdDbViewTablePtr views =
            OdDbViewTable::cast(database->getViewTableId().openObject(OdDb::kForRead));
        // A name that is not in the table gives a null id, which opens as a null record and leads
        // on to the layout's own view.
        const OdDbObjectPtr record =
            views.isNull() ? OdDbObjectPtr()
                           : views->getAt(settings.getPlotViewName()).openObject(OdDb::kForRead);
        if (!record.isNull())
        {
            setView(record.get());
            // The target at the time of choosing is kept so that a window plot can tell later how
            // far the view has moved.
            if (!m_viewProtocol.isNull())
                m_viewTarget = m_viewProtocol->target(record.get());
            return;
        }
    }

    // The model layout shows its active viewport, a paper layout its overall viewport; the
    // host's graphics view of that record, when it keeps one, stands for it. A layout
    // without such a viewport gives a job without view.
    const CKvDatabase* kvDatabase = CKvDatabase::cast(database).get();
    const bool model = layout->getBlockTableRecordId() == database->getModelSpaceId();
    const OdDbObjectId viewportId = shownViewportId(*layout, database);
    const OdDbObjectPtr record = viewportId.openObject(OdDb::kForRead);
    if (record.isNull())
        return;
    // Comes before the target is read below, because the protocol used there is the one that
    // setView finds for this record.
    setView(record.get());
    if (model)
    {
        if (!m_viewProtocol.isNull())
            m_viewTarget = m_viewProtocol->target(record.get());
    }
    else
    {
        const OdDbViewportPtr viewport = OdDbViewport::cast(record);
        if (!viewport.isNull())
            m_viewTarget = viewport->viewTarget();
    }
    OdGsView* shown = kvDatabase ? kvDatabase->gsViewForViewport(viewportId) : nullptr;
    // Replaces the record as the source of the view, but m_viewTarget keeps the target taken from
    // the record.
    if (shown)
        setView(shown);
}

OdGePoint3d CKvExportSettings::GetViewTarget() const
{
    // Without a view the target is the origin, and the two field getters below answer 0, so
    // callers need not test for a view first.
    return m_viewProtocol.isNull() ? OdGePoint3d() : m_viewProtocol->target(m_viewObject.get());
}

double CKvExportSettings::GetViewFieldWidth() const
{
    return m_viewProtocol.isNull() ? 0.0 : m_viewProtocol->fieldWidth(m_viewObject.get());
}

double CKvExportSettings::GetViewFieldHeight() const
{
    return m_viewProtocol.isNull() ? 0.0 : m_viewProtocol->fieldHeight(m_viewObject.get());
}

// True says that the job has a view. With a null pointer the box goes into a local and is dropped,
// which leaves just that answer.
bool CKvExportSettings::ComputeGeomExtents(OdGeBoundBlock3d* extents) const
{
    if (m_viewProtocol.isNull())
        return false;
    OdGeBoundBlock3d box;
    m_viewProtocol->plotExtents(m_viewObject.get(), extents ? *extents : box);
    return true;
}

bool CKvExportSettings::ComputeGeomExtents(bool, OdGeBoundBlock3d* extents)
{
    // The flag has no effect. The cast to const selects the overload above, so both give the same
    // result.
    return static_cast<const CKvExportSettings*>(this)->ComputeGeomExtents(extents);
}

// --- plot area and view -----------------------------------------------------------------------

bool CKvExportSettings::layoutPlotArea(OdGePoint3d& centre, double& width, double& height) const
{
    const OdSmartPtr<OdDbPlotSettings> layout = OdDbLayout::cast(GetLayoutId().openObject(OdDb::kForRead));
    if (layout.isNull())
        return false;
    OdGePoint3dArray printableArea, paper;
    GetPaperProperties(layout, printableArea, paper);
    // An empty outline would give a box of -2e20 by -2e20: no area.
    if (printableArea.isEmpty())
        return false;
    // The box starts inside out, so the first point replaces both corners.
    OdGePoint3d minPoint(1e20, 1e20, 1e20);
    OdGePoint3d maxPoint(-1e20, -1e20, -1e20);
    for (const OdGePoint3d& p : printableArea)
    {
        minPoint.set(std::min(minPoint.x, p.x), std::min(minPoint.y, p.y), std::min(minPoint.z, p.z));
        maxPoint.set(std::max(maxPoint.x, p.x), std::max(maxPoint.y, p.y), std::max(maxPoint.z, p.z));
    }
    // Printable corners at (0, 0) and (200, 100) give the centre (100, 50) and a size of 200 by
    // 100, in the coordinates of the outline and without any view transform.
    centre = minPoint + (maxPoint - minPoint) * 0.5;
    width = maxPoint.x - minPoint.x;
    height = maxPoint.y - minPoint.y;
    return true;
}

// Finds the box of the drawing in eye coordinates and keeps it with the view and the matrix it was
// measured with, because a pass over the whole drawing is costly. The caller must have checked
// that there is a view protocol.
bool CKvExportSettings::viewPlotExtents(const OdRxObject* view, OdGeBoundBlock3d& box) const
{
    const OdGeMatrix3d worldToEye = m_viewProtocol->worldToEye(view);
    if (m_extents.view && m_extents.view == view)
    {
        // The same turn of the view: the eye box moves with the target.
        const OdGeMatrix3d change = worldToEye * m_extents.worldToEye.inverse();
        // The upper 3 by 3 part must be the identity to within 1e-12. After a turn or a scaling, a
        // shifted copy of the old box would no longer bound the drawing, so the pass is run again.
        bool turned = false;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                turned = turned || std::fabs(change(row, column) - (row == column ? 1.0 : 0.0)) > 1e-12;
        if (!turned)
        {
            // What is left is a pure translation. If the change moves x by -3, a cached box from 0
            // to 10 becomes -3 to 7. The cache keeps its own box and matrix, so rounding does not
            // add up over many moves.
            const OdGeVector3d shift(change(0, 3), change(1, 3), change(2, 3));
            box.set(m_extents.box.minPoint() + shift, m_extents.box.maxPoint() + shift);
            return true;
        }
    }
    // Null when the protocol is not the host's own kind; the general call is then used.
    const CKvAbstractViewPE* stoppable = CKvAbstractViewPE::cast(m_viewProtocol.get()).get();
    // The pass covers the whole drawing: it stops with the job's abort flag either way.
    const bool found = stoppable ? stoppable->stoppablePlotExtents(view, box, m_abortFlag)
                                 : m_viewProtocol->plotExtents(view, box, nullptr, m_abortFlag);
    if (!found)
        return false;
    // A pass that was stopped half-way says nothing about the drawing.
    if (m_abortFlag && __atomic_load_n(m_abortFlag, __ATOMIC_RELAXED))
        return true;
    // These three belong together: the box means nothing without the matrix it was measured with.
    m_extents.view = view;
    m_extents.worldToEye = worldToEye;
    m_extents.box = box;
    return true;
}

// Gives the centre and size of what is to be plotted, in drawing units and before any paper is
// considered. PlaceAreaOnPaper takes the size and GetViewParameters the centre.
bool CKvExportSettings::GetAreaToPlotProperties(OdGePoint3d& centre, double& width, double& height) const
{
    if (m_viewProtocol.isNull())
        return false;
    const OdRxObject* view = m_viewObject.get();
    const OdGePoint3d target = m_viewProtocol->target(view);
    const OdGeVector3d direction = m_viewProtocol->direction(view);

    switch (m_plotType)
    {
    case OdDbPlotSettings::kDisplay:
    case OdDbPlotSettings::kView:
        // A named view needs no case of its own, because chooseView has already made it the job's
        // view.
        centre = target;
        width = m_viewProtocol->fieldWidth(view);
        height = m_viewProtocol->fieldHeight(view);
        return true;
    case OdDbPlotSettings::kExtents:
    {
        OdGeBoundBlock3d box;
        if (!viewPlotExtents(view, box))
            return false;
        OdGePoint3d minPoint, maxPoint;
        box.getMinMaxPoints(minPoint, maxPoint);
        // The box is in eye coordinates, so these are sizes along the view's axes, also for a
        // tilted view.
        width = std::fabs(maxPoint.x - minPoint.x);
        height = std::fabs(maxPoint.y - minPoint.y);
        const OdGeMatrix3d eyeToWorld = m_viewProtocol->eyeToWorld(view);
        const OdGePoint3d a = eyeToWorld.transformPoint(minPoint);
        const OdGePoint3d b = eyeToWorld.transformPoint(maxPoint);
        // The middle of the two transformed corners is the middle of the eye box in world
        // coordinates. It is moved onto the target's plane so that the depth of the drawing does
        // not shift the view along its line of sight.
        centre = ontoViewPlane(a + (b - a) * 0.5, target, direction);
        return true;
    }
    case OdDbPlotSettings::kLimits:
    {
        OdDbDatabase* database = GetDatabase();
        if (!database)
            return false;
        // The limits of the space the job's layout shows: a plot may draw a layout that is
        // not current.
        const OdDbLayoutPtr shown = OdDbLayout::cast(GetLayoutId().openObject(OdDb::kForRead));
        // A layout that does not open counts as the model.
        const bool model = shown.isNull() || shown->getBlockTableRecordId() == database->getModelSpaceId();
        const OdGePoint2d minPoint = model ? database->getLIMMIN() : database->getPLIMMIN();
        const OdGePoint2d maxPoint = model ? database->getLIMMAX() : database->getPLIMMAX();
        // Limits have no height, so their middle lies at z = 0 until it is moved onto the view
        // plane: (0, 0) to (420, 297) gives (210, 148.5, 0).
        const OdGePoint3d middle((minPoint.x + maxPoint.x) / 2.0, (minPoint.y + maxPoint.y) / 2.0, 0.0);
        centre = ontoViewPlane(middle, target, direction);
        width = std::fabs(maxPoint.x - minPoint.x);
        height = std::fabs(maxPoint.y - minPoint.y);
        return true;
    }
    case OdDbPlotSettings::kWindow:
    {
        const OdDbPlotSettings* settings = GetPlotSettings();
        if (!settings)
            return false;
        double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
        settings->getPlotWindowArea(xmin, ymin, xmax, ymax);
        // A window given from right to left or top to bottom is the same window, not a
        // mirrored one.
        width = std::fabs(xmax - xmin);
        height = std::fabs(ymax - ymin);
        const OdGePoint3d middle((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, 0.0);
        // The window is given in eye coordinates, which move with the target. If the target has
        // moved by 10 since the view was chosen, eyeToWorld carries the window along by 10, and
        // the subtraction brings it back to its place in the drawing.
        centre = m_viewProtocol->eyeToWorld(view).transformPoint(middle) - (target - m_viewTarget);
        return true;
    }
    case OdDbPlotSettings::kLayout:
        return layoutPlotArea(centre, width, height);
    }
    // Reached only for a plot type that has no case above.
    return false;
}

// Turns the plot area into the view that fills the whole sheet: the area comes from
// GetAreaToPlotProperties, its place on the paper from PlaceAreaOnPaper, and the target is moved
// from the area's centre to the sheet's.
bool CKvExportSettings::GetViewParameters(OdGePoint3d& areaCentre, double& areaWidth, double& areaHeight,
                                          OdGePoint3d& target, OdGeVector3d& direction,
                                          OdGeVector3d& upVector, double& fieldWidth, double& fieldHeight,
                                          bool& perspective, double pixelScale) const
{
    if (m_viewProtocol.isNull())
        return false;
    const OdRxObject* view = m_viewObject.get();
    perspective = m_viewProtocol->isPerspective(view);
    direction = m_viewProtocol->direction(view);
    upVector = normalised(m_viewProtocol->upVector(view));
    // A plot turned by 180 or 270 degrees is the plot of 0 or 90 degrees upside down: the
    // drawing turns with the paper.
    if (m_rotation == OdDbPlotSettings::k180degrees || m_rotation == OdDbPlotSettings::k270degrees)
        upVector = -upVector;
    OdGeVector3d xAxis, yAxis;
    // Taken after the half turn, because dx and dy count along the right and up of the turned
    // plot.
    viewAxes(direction, upVector, xAxis, yAxis);

    const OdDbPlotSettings* settings = GetPlotSettings();
    // The plot scale counts in the units of the plot settings, which can differ from those of the
    // job's paper; the paper's units serve when there are no settings.
    const int settingsUnits = settings ? settings->plotPaperUnits() : m_paper.units();
    GetAreaToPlotProperties(areaCentre, areaWidth, areaHeight);

    double dx = 0.0, dy = 0.0, width = 0.0, height = 0.0;
    if (!PlaceAreaOnPaper(areaWidth, areaHeight, settingsUnits, pixelScale, dx, dy, width, height))
        return false;
    // dx and dy are drawing units along the view's axes, so the offset also holds for a turned or
    // tilted view.
    target = areaCentre + xAxis * dx + yAxis * dy;
    fieldWidth = width;
    fieldHeight = height;
    return true;
}

bool CKvExportSettings::GetViewParameters(OdGePoint3d& target, OdGeVector3d& direction,
                                          OdGeVector3d& upVector, double& fieldWidth, double& fieldHeight,
                                          bool& perspective) const
{
    OdGePoint3d centre;
    double width = 0.0, height = 0.0;
    // The pixel scale of the job's device is used here, while the two area queries below pass 1.
    return GetViewParameters(centre, width, height, target, direction, upVector, fieldWidth, fieldHeight,
                             perspective, m_pixelDeviceScale);
}

bool CKvExportSettings::GetAreaToPlotDevUnits(const QRectF& deviceRect, QRectF& area) const
{
    OdGePoint3d centre, target;
    OdGeVector3d direction, up;
    double w = 0.0, h = 0.0, fieldWidth = 0.0, fieldHeight = 0.0;
    bool perspective = false;
    // The view must have a field to build a device matrix, so a field of 0 ends here.
    if (!GetViewParameters(centre, w, h, target, direction, up, fieldWidth, fieldHeight, perspective, 1.0) ||
        fieldWidth == 0.0 || fieldHeight == 0.0)
        return false;
    OdGeVector3d xAxis, yAxis;
    viewAxes(direction, up, xAxis, yAxis);
    OdGePoint3d corners[4];
    areaCorners(centre, w, h, xAxis, yAxis, corners);
    // Built from the same target, up vector and field that GetViewParameters gave, so the corners
    // land where the plot draws them.
    const OdGeMatrix3d toDevice = ComputeWorldToDeviceMatrix(
        OdDbObjectId::kNull, target, direction, up, fieldWidth, fieldHeight, perspective, deviceRect);
    for (OdGePoint3d& corner : corners)
        corner = toDevice.transformPoint(corner);
    // The four corners are bounded anew because device y runs downwards and the view may be
    // turned, so none of them is sure to hold the smallest x or y.
    area = boundingRect(corners, 4);
    return true;
}

// The device rectangle plays no part in the result, which is in world coordinates.
bool CKvExportSettings::GetAreaToPlotWCS(const QRectF&, QRectF& area) const
{
    OdGePoint3d centre, target;
    OdGeVector3d direction, up;
    double w = 0.0, h = 0.0, fieldWidth = 0.0, fieldHeight = 0.0;
    bool perspective = false;
    if (!GetViewParameters(centre, w, h, target, direction, up, fieldWidth, fieldHeight, perspective, 1.0))
        return false;
    OdGeVector3d xAxis, yAxis;
    viewAxes(direction, up, xAxis, yAxis);
    OdGePoint3d corners[4];
    areaCorners(centre, w, h, xAxis, yAxis, corners);
    // Only x and y count. An area of 10 by 10 seen in a view turned by 45 degrees gives a
    // rectangle of about 14.14 by 14.14.
    area = boundingRect(corners, 4);
    return true;
}

// The step that both aiming methods share; they differ in the mode in which the viewport is
// opened. The aim may be partly filled when the answer is false, so it counts only with true.
bool CKvExportSettings::layoutViewAim(OdDb::OpenMode mode, ViewAim& aim, OdDbObjectPtr& viewport) const
{
    if (!GetViewParameters(aim.target, aim.direction, aim.up, aim.fieldWidth, aim.fieldHeight, aim.perspective))
        return false;
    // The layout's view stays upright: a road that plots the job turns it again, and one
    // that draws the layout's own view turns its output.
    if (m_rotation == OdDbPlotSettings::k180degrees || m_rotation == OdDbPlotSettings::k270degrees)
        aim.up = -aim.up;
    const OdDbLayoutPtr layout = OdDbLayout::cast(GetLayoutId().openObject(OdDb::kForRead));
    OdDbDatabase* database = GetDatabase();
    if (layout.isNull() || !database)
        return false;
    viewport = shownViewportId(*layout, database).openObject(mode);
    return !viewport.isNull();
}

// Changes the viewport record in the drawing itself, which is why it is opened for writing; the
// job stays as it is.
bool CKvExportSettings::AimLayoutView() const
{
    ViewAim aim;
    OdDbObjectPtr viewport;
    if (!layoutViewAim(OdDb::kForWrite, aim, viewport))
        return false;
    // Looked up for the record and not taken from m_viewProtocol, which may belong to the host's
    // graphics view.
    const OdAbstractViewPEPtr protocol = OdAbstractViewPE::cast(viewport.get());
    return !protocol.isNull() && protocol->setView(viewport.get(), aim.target, aim.direction, aim.up, aim.fieldWidth,
                                                   aim.fieldHeight, aim.perspective);
}

// Aims a clone, so the drawing's viewport is only read. The clone replaces the job's view only if
// the job shows that very record; otherwise it is released on return.
bool CKvExportSettings::AimLayoutViewCopy()
{
    ViewAim aim;
    OdDbObjectPtr viewport;
    if (!layoutViewAim(OdDb::kForRead, aim, viewport))
        return false;
    const OdRxObjectPtr copy = viewport->clone();
    const OdAbstractViewPEPtr protocol = OdAbstractViewPE::cast(copy.get());
    if (protocol.isNull() || !protocol->setView(copy.get(), aim.target, aim.direction, aim.up, aim.fieldWidth,
                                                aim.fieldHeight, aim.perspective))
        return false;
    // A job that shows the layout's own view shows the copy now. The plot extents found for
    // the view hold for the copy, which has no drawing to find them in: they move with the
    // copy's target as they would with the view's.
    if (m_viewObject.get() == viewport.get())
    {
        // Saved first, because setView clears the cache.
        const PlotExtents extents = m_extents;
        setView(copy.get());
        if (extents.view == viewport.get())
        {
            m_extents = extents;
            // viewPlotExtents compares this pointer, so it must name the copy. The matrix stays
            // that of the old view, from which the shift to the copy's new target is worked out.
            m_extents.view = copy.get();
        }
    }
    return true;
}

OdGeMatrix3d CKvExportSettings::ComputeWorldToDeviceMatrix(const OdDbObjectId&, const OdGePoint3d& target,
                                                           const OdGeVector3d& direction,
                                                           const OdGeVector3d& upVector, double fieldWidth,
                                                           double fieldHeight, bool perspective,
                                                           const QRectF& deviceRect)
{
    // A temporary view on the stack does the matrix work, so no device or drawing is involved.
    OdStaticRxObject<CKvViewImpl> view;
    // The eye stands at target + direction, which fits the direction pointing from the target to
    // the eye.
    view.setView(target + direction, target, upVector, fieldWidth, fieldHeight,
                 perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    // The viewport covers the full 0 to 1 range, so the field is spread over the whole device
    // rectangle set next.
    view.setViewport(OdGePoint2d(0.0, 0.0), OdGePoint2d(1.0, 1.0));
    // The lower left corner gets the larger y, as in GetDCPaperRect, which turns the view's upward
    // y into the device's downward one.
    view.setViewport(OdGsDCRectDouble(OdGePoint2d(deviceRect.x(), deviceRect.y() + deviceRect.height()),
                                      OdGePoint2d(deviceRect.x() + deviceRect.width(), deviceRect.y())));
    return view.worldToDeviceMatrix();
}

// Finds the field that covers the whole sheet and the offset from the area's centre to the
// sheet's, both in drawing units. The four results are written only on success.
bool CKvExportSettings::PlaceAreaOnPaper(double w, double h, int settingsUnits, double pixelScale, double& dx,
                                         double& dy, double& fieldWidth, double& fieldHeight) const
{
    // Work in pixels when the paper is in pixels, else in millimetres; a conversion needs a
    // resolution.
    const bool inPixels = m_paper.units() == OdDbPlotSettings::kPixels;
    if (!inPixels && !usableDpi(m_dpi))
        return false;
    const Paper paper = GetPaper(inPixels ? OdDbPlotSettings::kPixels : OdDbPlotSettings::kMillimeters);
    const QRectF sheet = paper.paper();
    const QRectF page = paper.page();

    // The sheet snapped to whole device pixels.
    QRectF snapped = sheet;
    if (inPixels)
    {
        // Rounds halves up: 2100.4 pixels become 2100, and 2100.5 become 2101.
        snapped.setWidth(std::floor(sheet.width() + 0.5));
        snapped.setHeight(std::floor(sheet.height() + 0.5));
    }
    else
    {
        // Rounded as doubles: a sheet of more pixels than an int holds stays a number.
        snapped.setWidth(std::floor(sheet.width() * m_dpi.x / 25.4 + 0.5) * 25.4 / m_dpi.x);
        // In millimetres the size goes to pixels, is rounded and comes back: 210.04 mm at 254 dpi
        // is 2100.4 pixels, hence 2100 or 210 mm.
        snapped.setHeight(std::floor(sheet.height() * m_dpi.y / 25.4 + 0.5) * 25.4 / m_dpi.y);
    }
    // Rounding down can make the sheet smaller than the page reaches, so the page is cut to what
    // the whole pixels cover.
    const QRectF printable = page.intersected(snapped);
    if (printable.isEmpty() || page.isEmpty() || sheet.isEmpty())
        return false;

    // Working units per drawing unit.
    double scale = 0.0;
    if (m_scaledToFit)
    {
        // Written as a negated comparison so that NaN is turned away along with 0 and negative
        // sizes.
        if (!(w > 0.0) || !(h > 0.0))
            return false;
        // The smaller ratio lets both sides fit: an area of 100 by 50 on 200 by 200 gives min(2,
        // 4) = 2.
        scale = std::min(printable.width() / w, printable.height() / h);
    }
    else
    {
        // The scale is in settings units per drawing unit. With inches and a paper in millimetres,
        // a scale of 1 makes one drawing unit 25.4 mm long.
        scale = m_scale;
        if (settingsUnits == OdDbPlotSettings::kPixels)
            scale *= pixelScale;
        else if (settingsUnits == OdDbPlotSettings::kInches)
            scale *= 25.4;
    }
    // Shrinks the scale by the share of the page that the cut took away: 199 left of 200 gives a
    // factor of 0.995. Everything below divides by k, so it must be positive and finite.
    const double k = scale * std::min(printable.width() / page.width(), printable.height() / page.height());
    if (!(k > 0.0) || !std::isfinite(k))
        return false;

    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!m_centered)
    {
        // Aligns the area's lower left corner with the sheet's. With a sheet of 200, k = 2 and w =
        // 40, the sheet spans 100 units and its centre lies (100 - 40) / 2 = 30 to the right of
        // the area's.
        shiftX = (sheet.width() / k - w) / 2.0;
        shiftY = (sheet.height() / k - h) / 2.0;
    }
    // Moving the target left moves the drawing right: a left margin of 10 at k = 2 takes 5 units
    // off the shift and so puts the drawing 10 further in.
    shiftX -= printable.x() / k;
    // Paper y runs down from the top, so the bottom margin has to be worked out: a height of 297
    // with the printable part at 10 and 270 high leaves 17.
    shiftY -= (sheet.height() - printable.y() - printable.height()) / k;
    if (m_plotType != OdDbPlotSettings::kLayout)
    {
        // When centred, this and the margin above leave the distance between the two centres. A
        // sheet of 210 with 180 printable from 20 gives (15 - 20) / k, which puts the area at 110,
        // the middle of the printable part. Otherwise the plot offset applies, and a positive one
        // moves the drawing right and up.
        const double mx = m_centered ? (sheet.width() - printable.width()) * -0.5 : m_offsetMm.x;
        const double my = m_centered ? (sheet.height() - printable.height()) * -0.5 : m_offsetMm.y;
        shiftX -= mx / k;
        shiftY -= my / k;
    }

    // The field is the whole sheet and not just the plotted area: 210 mm at k = 2 show 105 drawing
    // units.
    const double width = sheet.width() / k;
    const double height = sheet.height() / k;
    // A k that is positive but extremely small can still overflow these divisions to infinity.
    if (!std::isfinite(shiftX) || !std::isfinite(shiftY) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    dx = shiftX;
    dy = shiftY;
    fieldWidth = width;
    fieldHeight = height;
    return true;
}
