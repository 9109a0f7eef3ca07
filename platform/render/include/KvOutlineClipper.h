#pragma once

#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"

#include <vector>

// Cuts geometry in output coordinates to an outline: the rectangle of a paper-space
// viewport, or the entity it clips by (a circle, a closed polyline). Lines keep what lies
// inside the outline (even-odd rule); filled polygons are cut edge by edge, which is exact
// for convex outlines (rectangles, circles).
class CKvOutlineClipper
{
public:
    // An outline of fewer than three points clips nothing.
    void SetOutline(const std::vector<OdGePoint2d>& outline);
    void Clear() { SetOutline({}); }
    bool IsSet() const { return m_outline.size() >= 3; }

    bool Contains(double x, double y) const;
    // Whether the box lies inside the outline's box of a rectangle outline (nothing to cut).
    bool BoxInside(double x0, double y0, double x1, double y1) const;
    // Whether the box lies wholly beyond the outline's box (nothing of it shows).
    bool BoxOutside(double x0, double y0, double x1, double y1) const
    {
        return IsSet() && (x1 < m_x0 || x0 > m_x1 || y1 < m_y0 || y0 > m_y1);
    }
    // The parts of the polyline inside the outline, each a polyline of two or more points.
    void ClipPolyline(const OdGePoint3d* points, int n, std::vector<std::vector<OdGePoint3d>>& pieces) const;
    // The polygon cut to the outline; fewer than three points when nothing is left.
    void ClipPolygon(const OdGePoint3d* points, int n, std::vector<OdGePoint3d>& out) const;

private:
    std::vector<OdGePoint2d> m_outline;
    bool m_rectangle = false;
    bool m_counterClockwise = true;
    double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0; // the outline's box
};
