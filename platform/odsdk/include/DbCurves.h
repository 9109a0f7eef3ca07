// Curves: lines, circles, arcs, ellipses, polylines and splines. Points are in the
// entity's object coordinate system where the class says so (the 2D polylines and the
// polyline), else in world coordinates; normal() is the extrusion direction (the z axis
// by default). Angles are radians, counter-clockwise about the normal.
#ifndef DB_CURVES_H
#define DB_CURVES_H

#include "DbEntity.h"
#include "DbSharedVector.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3dArray.h"

#include <vector>

class OdDbCurve : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbCurve);

    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& normal);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    explicit OdDbCurve(OdDb::EntityKind kind = OdDb::kEntityOther) : OdDbEntity(kind) {}

    // The thickness of the curves that have one. It and the normal are kept with the
    // object's rarely set data: nearly every curve of a drawing has neither.
    double storedThickness() const;
    void storeThickness(double thickness);
};
typedef OdSmartPtr<OdDbCurve> OdDbCurvePtr;

class OdDbLine : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbLine);

    OdGePoint3d startPoint() const
    {
        assertReadEnabled();
        return m_start;
    }
    void setStartPoint(const OdGePoint3d& point);
    OdGePoint3d endPoint() const
    {
        assertReadEnabled();
        return m_end;
    }
    void setEndPoint(const OdGePoint3d& point);
    double thickness() const
    {
        assertReadEnabled();
        return storedThickness();
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbLine() : OdDbCurve(OdDb::kEntityLine) {}

private:
    OdGePoint3d m_start;
    OdGePoint3d m_end;
};
typedef OdSmartPtr<OdDbLine> OdDbLinePtr;

class OdDbCircle : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbCircle);

    OdGePoint3d center() const
    {
        assertReadEnabled();
        return m_center;
    }
    void setCenter(const OdGePoint3d& center);
    double radius() const
    {
        assertReadEnabled();
        return m_radius;
    }
    void setRadius(double radius);
    double thickness() const
    {
        assertReadEnabled();
        return storedThickness();
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbCircle() : OdDbCurve(OdDb::kEntityCircle) {}
    explicit OdDbCircle(OdDb::EntityKind kind) : OdDbCurve(kind) {}

private:
    OdGePoint3d m_center;
    double m_radius = 0.0;
};
typedef OdSmartPtr<OdDbCircle> OdDbCirclePtr;

// An arc of a circle from startAngle() to endAngle(), counter-clockwise about the normal,
// angles measured from the x axis of the arc's object coordinate system.
class OdDbArc : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbArc);

    OdGePoint3d center() const
    {
        assertReadEnabled();
        return m_center;
    }
    void setCenter(const OdGePoint3d& center);
    double radius() const
    {
        assertReadEnabled();
        return m_radius;
    }
    void setRadius(double radius);
    double startAngle() const
    {
        assertReadEnabled();
        return m_startAngle;
    }
    void setStartAngle(double angle);
    double endAngle() const
    {
        assertReadEnabled();
        return m_endAngle;
    }
    void setEndAngle(double angle);
    double thickness() const
    {
        assertReadEnabled();
        return storedThickness();
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbArc() : OdDbCurve(OdDb::kEntityArc) {}

private:
    OdGePoint3d m_center;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};
typedef OdSmartPtr<OdDbArc> OdDbArcPtr;

// An ellipse (or elliptical arc) by its centre, its major axis (a vector from the centre,
// world coordinates) and the ratio of the minor to the major radius; the arc runs from
// the start to the end parameter (0 and 2*pi for a whole ellipse), counter-clockwise
// about the normal: point(t) = center + majorAxis*cos(t) + minorAxis*sin(t).
class OdDbEllipse : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbEllipse);

    OdGePoint3d center() const
    {
        assertReadEnabled();
        return m_center;
    }
    void setCenter(const OdGePoint3d& center);
    OdGeVector3d majorAxis() const
    {
        assertReadEnabled();
        return m_majorAxis;
    }
    void setMajorAxis(const OdGeVector3d& majorAxis);
    // normal x majorAxis, scaled by the radius ratio.
    OdGeVector3d minorAxis() const;
    double radiusRatio() const
    {
        assertReadEnabled();
        return m_radiusRatio;
    }
    void setRadiusRatio(double ratio);
    double startParam() const
    {
        assertReadEnabled();
        return m_startParam;
    }
    void setStartParam(double param);
    double endParam() const
    {
        assertReadEnabled();
        return m_endParam;
    }
    void setEndParam(double param);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbEllipse() : OdDbCurve(OdDb::kEntityEllipse) {}

private:
    OdGePoint3d m_center;
    OdGeVector3d m_majorAxis = OdGeVector3d::kXAxis;
    double m_radiusRatio = 1.0;
    double m_startParam = 0.0;
    double m_endParam = 6.283185307179586;
};
typedef OdSmartPtr<OdDbEllipse> OdDbEllipsePtr;

// One vertex of a light-weight or 2D polyline: position in object coordinates, the bulge
// of the segment that starts there (tan of a quarter of its included angle, positive
// counter-clockwise; 0 for a straight segment) and the segment's start and end widths.
struct OdDbPolylineVertex
{
    OdGePoint2d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
};

// The light-weight polyline (LWPOLYLINE): 2D vertices with bulges at an elevation.
class OdDbPolyline : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbPolyline);

    unsigned int numVerts() const
    {
        assertReadEnabled();
        return static_cast<unsigned int>(m_vertices.size());
    }
    // Index out of range: OdError_InvalidIndex.
    void getPointAt(unsigned int index, OdGePoint2d& point) const;
    double getBulgeAt(unsigned int index) const;
    void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    // Every vertex at once, for fast drawing (valid while the polyline is open and unchanged).
    const OdDbPolylineVertex* vertices() const
    {
        assertReadEnabled();
        return m_vertices.data();
    }
    void addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge = 0.0,
                     double startWidth = 0.0, double endWidth = 0.0);
    void reset(unsigned int reserve = 0); // removes every vertex

    bool isClosed() const
    {
        assertReadEnabled();
        return m_closed;
    }
    void setClosed(bool closed);
    double elevation() const
    {
        assertReadEnabled();
        return m_elevation;
    }
    void setElevation(double elevation);
    // The constant width (group 43); 0 when none.
    double getConstantWidth() const
    {
        assertReadEnabled();
        return m_constantWidth;
    }
    void setConstantWidth(double width);
    double thickness() const
    {
        assertReadEnabled();
        return storedThickness();
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbPolyline() : OdDbCurve(OdDb::kEntityPolyline) {}

private:
    std::vector<OdDbPolylineVertex> m_vertices;
    double m_elevation = 0.0;
    double m_constantWidth = 0.0;
    bool m_closed = false;
};
typedef OdSmartPtr<OdDbPolyline> OdDbPolylinePtr;

namespace OdDb
{
enum Poly2dType
{
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3
};
enum Poly3dType
{
    k3dSimplePoly = 0,
    k3dQuadSplinePoly = 1,
    k3dCubicSplinePoly = 2
};
} // namespace OdDb

// The 2D polyline (POLYLINE without the 3D flag): vertices with bulges in object
// coordinates at an elevation. Its vertices are kept in the polyline itself rather than as
// separate vertex objects; spline-fit polylines keep the vertices the file gave (the fit
// vertices when it stored them).
class OdDb2dPolyline : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDb2dPolyline);

    unsigned int numVerts() const
    {
        assertReadEnabled();
        return static_cast<unsigned int>(m_vertices.size());
    }
    const OdDbPolylineVertex* vertices() const
    {
        assertReadEnabled();
        return m_vertices.data();
    }
    // Index out of range: OdError_InvalidIndex.
    const OdDbPolylineVertex& vertexAt(unsigned int index) const;
    void appendVertex(const OdDbPolylineVertex& vertex);

    OdDb::Poly2dType polyType() const
    {
        assertReadEnabled();
        return m_type;
    }
    void setPolyType(OdDb::Poly2dType type);
    bool isClosed() const
    {
        assertReadEnabled();
        return m_closed;
    }
    void setClosed(bool closed);
    double elevation() const
    {
        assertReadEnabled();
        return m_elevation;
    }
    void setElevation(double elevation);
    double defaultStartWidth() const
    {
        assertReadEnabled();
        return m_defaultStartWidth;
    }
    double defaultEndWidth() const
    {
        assertReadEnabled();
        return m_defaultEndWidth;
    }
    void setDefaultWidths(double startWidth, double endWidth);
    double thickness() const
    {
        assertReadEnabled();
        return storedThickness();
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDb2dPolyline() : OdDbCurve(OdDb::kEntity2dPolyline) {}

private:
    std::vector<OdDbPolylineVertex> m_vertices;
    double m_elevation = 0.0;
    double m_defaultStartWidth = 0.0;
    double m_defaultEndWidth = 0.0;
    OdDb::Poly2dType m_type = OdDb::k2dSimplePoly;
    bool m_closed = false;
};
typedef OdSmartPtr<OdDb2dPolyline> OdDb2dPolylinePtr;

// The 3D polyline (POLYLINE with the 3D flag): straight segments through world points.
class OdDb3dPolyline : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDb3dPolyline);

    unsigned int numVerts() const
    {
        assertReadEnabled();
        return m_points.size();
    }
    const OdGePoint3dArray& points() const
    {
        assertReadEnabled();
        return m_points;
    }
    void appendVertex(const OdGePoint3d& point);
    OdDb::Poly3dType polyType() const
    {
        assertReadEnabled();
        return m_type;
    }
    void setPolyType(OdDb::Poly3dType type);
    bool isClosed() const
    {
        assertReadEnabled();
        return m_closed;
    }
    void setClosed(bool closed);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDb3dPolyline() : OdDbCurve(OdDb::kEntity3dPolyline) {}

private:
    OdGePoint3dArray m_points;
    OdDb::Poly3dType m_type = OdDb::k3dSimplePoly;
    bool m_closed = false;
};
typedef OdSmartPtr<OdDb3dPolyline> OdDb3dPolylinePtr;

// A NURBS curve in world coordinates: degree, control points, knots, weights (empty when
// not rational), and the fit points a file may store instead of or beside them.
class OdDbSpline : public OdDbCurve
{
public:
    ODRX_DECLARE_MEMBERS(OdDbSpline);

    int degree() const
    {
        assertReadEnabled();
        return m_degree;
    }
    bool isRational() const
    {
        assertReadEnabled();
        return !m_weights.isEmpty();
    }
    bool isClosed() const
    {
        assertReadEnabled();
        return m_closed;
    }
    bool isPeriodic() const
    {
        assertReadEnabled();
        return m_periodic;
    }
    int numControlPoints() const
    {
        assertReadEnabled();
        return static_cast<int>(m_controlPoints.size());
    }
    int numKnots() const
    {
        assertReadEnabled();
        return static_cast<int>(m_knots.size());
    }
    int numFitPoints() const
    {
        assertReadEnabled();
        return static_cast<int>(m_fitPoints.size());
    }
    const OdGePoint3dArray& controlPoints() const
    {
        assertReadEnabled();
        return m_controlPoints;
    }
    const OdGeDoubleArray& knots() const
    {
        assertReadEnabled();
        return m_knots;
    }
    const OdGeDoubleArray& weights() const
    {
        assertReadEnabled();
        return m_weights;
    }
    const OdGePoint3dArray& fitPoints() const
    {
        assertReadEnabled();
        return m_fitPoints;
    }
    // Weights empty for a non-rational spline, else one per control point.
    void setNurbsData(int degree, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                      const OdGeDoubleArray& knots, const OdGeDoubleArray& weights);
    void setFitPoints(const OdGePoint3dArray& fitPoints);
    // The curve's directions at its first and last fit points; zero vectors where the
    // drawing gives none.
    OdGeVector3d startFitTangent() const
    {
        assertReadEnabled();
        return m_startTangent;
    }
    OdGeVector3d endFitTangent() const
    {
        assertReadEnabled();
        return m_endTangent;
    }
    void setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbSpline() : OdDbCurve(OdDb::kEntitySpline) {}

private:
    OdGePoint3dArray m_controlPoints;
    OdGeDoubleArray m_knots;
    OdGeDoubleArray m_weights;
    OdGePoint3dArray m_fitPoints;
    OdGeVector3d m_startTangent, m_endTangent;
    int m_degree = 3;
    bool m_closed = false;
    bool m_periodic = false;
};
typedef OdSmartPtr<OdDbSpline> OdDbSplinePtr;

#endif
