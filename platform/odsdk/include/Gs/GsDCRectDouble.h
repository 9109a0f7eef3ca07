// OdGsDCRectDouble: a rectangle in device coordinates, given by two corners. Device
// rectangles of views are flipped in y: the minimum corner holds the bottom edge.
#ifndef GS_DC_RECT_DOUBLE_H
#define GS_DC_RECT_DOUBLE_H

#include "Ge/GePoint2d.h"
#include "Gs/GsDCRect.h"

#include <cmath>

class OdGsDCRectDouble
{
public:
    OdGsDCRectDouble() = default;
    OdGsDCRectDouble(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint)
        : m_min(minPoint), m_max(maxPoint)
    {
    }
    OdGsDCRectDouble(double xMin, double xMax, double yMin, double yMax)
        : m_min(xMin, yMin), m_max(xMax, yMax)
    {
    }
    explicit OdGsDCRectDouble(const OdGsDCRect& r)
        : m_min(double(r.m_min.x), double(r.m_min.y)), m_max(double(r.m_max.x), double(r.m_max.y))
    {
    }

    // Each coordinate brought to the closest whole number, halves away from zero.
    OdGsDCRect round() const
    {
        return OdGsDCRect(OdGsDCPoint(std::lround(m_min.x), std::lround(m_min.y)),
                          OdGsDCPoint(std::lround(m_max.x), std::lround(m_max.y)));
    }
    bool operator==(const OdGsDCRectDouble& r) const
    {
        return m_min.x == r.m_min.x && m_min.y == r.m_min.y && m_max.x == r.m_max.x && m_max.y == r.m_max.y;
    }
    bool operator!=(const OdGsDCRectDouble& r) const { return !(*this == r); }

    OdGePoint2d m_min;
    OdGePoint2d m_max;
};

#endif
