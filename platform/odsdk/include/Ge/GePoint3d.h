// OdGePoint3d: a 3D point.
#ifndef GE_POINT_3D_H
#define GE_POINT_3D_H

#include "Ge/GePoint2d.h"
#include "Ge/GeVector3d.h"

// Keeps positions in space apart from displacements, as the 2D point does: point minus point is an
// OdGeVector3d, and only vectors can be added to a point. Moving in place goes through set, which
// returns the point so calls can be chained. Comparisons measure the distance between the points
// against the point tolerance.
class OdGePoint3d {
public:
  constexpr OdGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  OdGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }
  // Drops z without any projection: (1, 2, 3) becomes (1, 2).
  OdGePoint2d convert2d() const { return OdGePoint2d(x, y); }

  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) { return set(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d& operator-=(const OdGeVector3d& v) { return set(x - v.x, y - v.y, z - v.z); }
  // Not transitive: a may equal b and b equal c while a and c lie too far apart.
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }

  static const OdGePoint3d kOrigin;

  double x;
  double y;
  double z;
};

#endif
