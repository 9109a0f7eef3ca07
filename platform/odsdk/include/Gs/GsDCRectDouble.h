// OdGsDCRectDouble: a rectangle in device coordinates, given by two corners. Device
// rectangles of views are flipped in y: the minimum corner holds the bottom edge.
#ifndef GS_DC_RECT_DOUBLE_H
#define GS_DC_RECT_DOUBLE_H

#include "Ge/GePoint2d.h"

class OdGsDCRectDouble {
public:
  OdGsDCRectDouble() = default;
  OdGsDCRectDouble(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint) : m_min(minPoint), m_max(maxPoint) {}
  OdGsDCRectDouble(double xMin, double xMax, double yMin, double yMax) : m_min(xMin, yMin), m_max(xMax, yMax) {}

  OdGePoint2d m_min;
  OdGePoint2d m_max;
};

#endif
