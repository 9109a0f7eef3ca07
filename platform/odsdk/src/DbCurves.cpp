/*
 * Holds the state changes and copying of the curve entities, from lines to splines. The normal and
 * thickness do not sit in the curve classes: they go through the rare values of
 * OdDbObjectInternals, and the derived classes reach thickness through storedThickness and
 * storeThickness. Setters check that the object is open for write before they store, and readers
 * check for read. Copying runs down the class chain, so the base brings the normal and each class
 * adds its own members. Vertex access by index throws OdError_InvalidIndex past the end.
 */
#include "DbCurves.h"

#include "DbInternals.h"
#include "DbSetter.h"

// OdDbCurve gets no pseudo-constructor, as it serves as a base. The classes below pass
// RXIMPL_CONSTR so that isA()->create() can build them, which the entity copying in
// OdDbDatabase::insert depends on.
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCurve, OdDbEntity)
ODRX_CONS_DEFINE_MEMBERS(OdDbLine, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbCircle, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbArc, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDb2dPolyline, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDb3dPolyline, OdDbCurve, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbSpline, OdDbCurve, RXIMPL_CONSTR)

OdGeVector3d OdDbCurve::normal() const
{
    assertReadEnabled();
    return OdDbObjectInternals::rareValues(this).normal;
}

void OdDbCurve::setNormal(const OdGeVector3d& normal)
{
    assertWriteEnabled();
    OdDbObjectInternals::setRareNormal(this, normal);
}

// No open check here or in storeThickness: the public setters make theirs before they call in, and
// a new caller must do the same.
double OdDbCurve::storedThickness() const { return OdDbObjectInternals::rareValues(this).thickness; }

void OdDbCurve::storeThickness(double thickness) { OdDbObjectInternals::setRareThickness(this, thickness); }

// Only the normal is copied at this level. Thickness is left to the derived classes that have it,
// so a new class with a thickness must copy it in its own OD_COPY_FROM. Reading through normal()
// also requires the source to be readable.
OD_COPY_FROM(OdDbCurve, OdDbEntity, OdDbObjectInternals::setRareNormal(this, pSrc->normal());)

#define OD_DEFINE_THICKNESS_SETTER(ClassName)                                                              \
    void ClassName::setThickness(double thickness)                                                           \
    {                                                                                                        \
        assertWriteEnabled();                                                                                \
        storeThickness(thickness);                                                                           \
    }

OD_DEFINE_SETTER(OdDbLine, setStartPoint, const OdGePoint3d&, m_start)
OD_DEFINE_SETTER(OdDbLine, setEndPoint, const OdGePoint3d&, m_end)
OD_DEFINE_THICKNESS_SETTER(OdDbLine)
OD_COPY_FROM(OdDbLine, OdDbCurve, m_start = pSrc->m_start; m_end = pSrc->m_end;
             storeThickness(pSrc->storedThickness());)

OD_DEFINE_SETTER(OdDbCircle, setCenter, const OdGePoint3d&, m_center)
OD_DEFINE_SETTER(OdDbCircle, setRadius, double, m_radius)
OD_DEFINE_THICKNESS_SETTER(OdDbCircle)
OD_COPY_FROM(OdDbCircle, OdDbCurve, m_center = pSrc->m_center; m_radius = pSrc->m_radius;
             storeThickness(pSrc->storedThickness());)

OD_DEFINE_SETTER(OdDbArc, setCenter, const OdGePoint3d&, m_center)
OD_DEFINE_SETTER(OdDbArc, setRadius, double, m_radius)
OD_DEFINE_SETTER(OdDbArc, setStartAngle, double, m_startAngle)
OD_DEFINE_SETTER(OdDbArc, setEndAngle, double, m_endAngle)
OD_DEFINE_THICKNESS_SETTER(OdDbArc)
OD_COPY_FROM(OdDbArc, OdDbCurve, m_center = pSrc->m_center; m_radius = pSrc->m_radius;
             m_startAngle = pSrc->m_startAngle; m_endAngle = pSrc->m_endAngle;
             storeThickness(pSrc->storedThickness());)

OD_DEFINE_SETTER(OdDbEllipse, setCenter, const OdGePoint3d&, m_center)
OD_DEFINE_SETTER(OdDbEllipse, setMajorAxis, const OdGeVector3d&, m_majorAxis)
OD_DEFINE_SETTER(OdDbEllipse, setRadiusRatio, double, m_radiusRatio)
OD_DEFINE_SETTER(OdDbEllipse, setStartParam, double, m_startParam)
OD_DEFINE_SETTER(OdDbEllipse, setEndParam, double, m_endParam)
OD_COPY_FROM(OdDbEllipse, OdDbCurve, m_center = pSrc->m_center; m_majorAxis = pSrc->m_majorAxis;
             m_radiusRatio = pSrc->m_radiusRatio; m_startParam = pSrc->m_startParam;
             m_endParam = pSrc->m_endParam;)

OdGeVector3d OdDbEllipse::minorAxis() const
{
    assertReadEnabled();
    // The cross product turns the major axis by a quarter turn about the normal, and the ratio
    // then shortens it. With normal (0,0,1), major axis (4,0,0) and ratio 0.5 the product is
    // (0,4,0) and the result (0,2,0). The length is right only for a unit normal at right angles
    // to the major axis.
    return normal().crossProduct(m_majorAxis) * m_radiusRatio;
}

// --- light-weight polyline ----------------------------------------------------------------

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint2d& point) const
{
    assertReadEnabled();
    // The index is unsigned, so a negative value passed by a caller arrives as a huge one and is
    // caught by this same test. The output point is left untouched when it throws.
    if (index >= m_vertices.size())
        throw OdError_InvalidIndex();
    point = m_vertices[index].point;
}

double OdDbPolyline::getBulgeAt(unsigned int index) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        throw OdError_InvalidIndex();
    return m_vertices[index].bulge;
}

void OdDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        throw OdError_InvalidIndex();
    // These are the vertex's own widths. The constant width of the polyline is a separate member
    // and is not mixed in here.
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
}

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth)
{
    assertWriteEnabled();
    OdDbPolylineVertex v;
    v.point = point;
    v.bulge = bulge;
    v.startWidth = startWidth;
    v.endWidth = endWidth;
    // An index at or past the end appends instead of throwing, unlike the readers above. With
    // three vertices, 3 and 10 both append, while 1 puts the new vertex second and moves the later
    // two up by one.
    if (index >= m_vertices.size())
        m_vertices.push_back(v);
    else
        m_vertices.insert(m_vertices.begin() + index, v);
}

void OdDbPolyline::reset(unsigned int reserve)
{
    assertWriteEnabled();
    // Clearing comes before reserving so that old vertices are not moved into a larger buffer just
    // to be dropped. The argument is capacity, not size: reset(10) leaves zero vertices, and
    // getPointAt(0) throws until one is added.
    m_vertices.clear();
    m_vertices.reserve(reserve);
}

// Closing is a flag and adds no vertex, so the vertex count stays the same for open and closed
// polylines.
OD_DEFINE_SETTER(OdDbPolyline, setClosed, bool, m_closed)
OD_DEFINE_SETTER(OdDbPolyline, setElevation, double, m_elevation)
OD_DEFINE_SETTER(OdDbPolyline, setConstantWidth, double, m_constantWidth)
OD_DEFINE_THICKNESS_SETTER(OdDbPolyline)
OD_COPY_FROM(OdDbPolyline, OdDbCurve, m_vertices = pSrc->m_vertices; m_elevation = pSrc->m_elevation;
             m_constantWidth = pSrc->m_constantWidth; storeThickness(pSrc->storedThickness());
             m_closed = pSrc->m_closed;)

// --- 2D and 3D polylines ------------------------------------------------------------------

const OdDbPolylineVertex& OdDb2dPolyline::vertexAt(unsigned int index) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        throw OdError_InvalidIndex();
    // The reference points into the vertex array, so a later appendVertex may move the storage and
    // leave it dangling. Copy the vertex if it has to outlive a change.
    return m_vertices[index];
}

void OdDb2dPolyline::appendVertex(const OdDbPolylineVertex& vertex)
{
    assertWriteEnabled();
    m_vertices.push_back(vertex);
}

void OdDb2dPolyline::setDefaultWidths(double startWidth, double endWidth)
{
    assertWriteEnabled();
    // The defaults are kept beside the vertices and are not written into them, so widths already
    // stored in a vertex do not change.
    m_defaultStartWidth = startWidth;
    m_defaultEndWidth = endWidth;
}

OD_DEFINE_SETTER(OdDb2dPolyline, setPolyType, OdDb::Poly2dType, m_type)
OD_DEFINE_SETTER(OdDb2dPolyline, setClosed, bool, m_closed)
OD_DEFINE_SETTER(OdDb2dPolyline, setElevation, double, m_elevation)
OD_DEFINE_THICKNESS_SETTER(OdDb2dPolyline)
OD_COPY_FROM(OdDb2dPolyline, OdDbCurve, m_vertices = pSrc->m_vertices; m_elevation = pSrc->m_elevation;
             m_defaultStartWidth = pSrc->m_defaultStartWidth; m_defaultEndWidth = pSrc->m_defaultEndWidth;
             storeThickness(pSrc->storedThickness()); m_type = pSrc->m_type; m_closed = pSrc->m_closed;)

void OdDb3dPolyline::appendVertex(const OdGePoint3d& point)
{
    assertWriteEnabled();
    m_points.push_back(point);
}

OD_DEFINE_SETTER(OdDb3dPolyline, setPolyType, OdDb::Poly3dType, m_type)
OD_DEFINE_SETTER(OdDb3dPolyline, setClosed, bool, m_closed)
OD_COPY_FROM(OdDb3dPolyline, OdDbCurve, m_points = pSrc->m_points; m_type = pSrc->m_type;
             m_closed = pSrc->m_closed;)

// --- spline -------------------------------------------------------------------------------

void OdDbSpline::setNurbsData(int degree, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                              const OdGeDoubleArray& knots, const OdGeDoubleArray& weights)
{
    // One write check covers the whole set, and the six values are replaced together so that
    // degree, knots and control points stay in step. They are stored as given, so the caller
    // supplies matching counts: a clamped cubic with 5 control points has 5 + 3 + 1 = 9 knots. Fit
    // points and tangents are not touched.
    assertWriteEnabled();
    m_degree = degree;
    m_closed = closed;
    m_periodic = periodic;
    m_controlPoints = controlPoints;
    m_knots = knots;
    m_weights = weights;
}

OD_DEFINE_SETTER(OdDbSpline, setFitPoints, const OdGePoint3dArray&, m_fitPoints)
void OdDbSpline::setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent)
{
    // Both tangents are stored with the length they come with; nothing is normalized. The fit
    // points are set separately, in either order.
    assertWriteEnabled();
    m_startTangent = startTangent;
    m_endTangent = endTangent;
}

// Control data and fit data are both copied, so the copy keeps the two descriptions of the curve
// that the source had.
OD_COPY_FROM(OdDbSpline, OdDbCurve, m_controlPoints = pSrc->m_controlPoints; m_knots = pSrc->m_knots;
             m_weights = pSrc->m_weights; m_fitPoints = pSrc->m_fitPoints; m_degree = pSrc->m_degree;
             m_startTangent = pSrc->m_startTangent; m_endTangent = pSrc->m_endTangent;
             m_closed = pSrc->m_closed; m_periodic = pSrc->m_periodic;)
