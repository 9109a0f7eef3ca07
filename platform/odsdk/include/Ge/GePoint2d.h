// OdGePoint2d: a 2D point.
#ifndef GE_POINT_2D_H
#define GE_POINT_2D_H

#include "Ge/GeVector2d.h"

// Positions and displacements stay separate types: subtracting two points gives an OdGeVector2d,
// adding or subtracting a vector moves the point, and no operator adds two points. Distance is the
// length of that difference vector. Equality rests on it too, so == accepts near matches within
// the point tolerance.
class OdGePoint2d {
public:
  constexpr OdGePoint2d() : x(0.0), y(0.0) {}
  constexpr OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  OdGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double distanceTo(const OdGePoint2d& p) const { return (*this - p).length(); }
  // The bound is absolute and inclusive: (0, 0) and (3, 4) are 5 apart, hence equal at tolerance
  // 5.
  bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector2d asVector() const { return OdGeVector2d(x, y); }

  OdGePoint2d operator+(const OdGeVector2d& v) const { return OdGePoint2d(x + v.x, y + v.y); }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return OdGePoint2d(x - v.x, y - v.y); }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return OdGeVector2d(x - p.x, y - p.y); }
  OdGePoint2d& operator+=(const OdGeVector2d& v) { return set(x + v.x, y + v.y); }
  OdGePoint2d& operator-=(const OdGeVector2d& v) { return set(x - v.x, y - v.y); }
  OdGePoint2d operator*(double s) const { return OdGePoint2d(x * s, y * s); }
  bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint2d& p) const { return !isEqualTo(p); }

  static const OdGePoint2d kOrigin;

  double x;
  double y;
};

#endif
