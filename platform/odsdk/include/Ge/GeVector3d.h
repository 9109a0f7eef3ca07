// OdGeVector3d: a 3D vector.
#ifndef GE_VECTOR_3D_H
#define GE_VECTOR_3D_H

#include "Ge/GeTol.h"

#include <cmath>

// Represents displacements and directions in space, with the products needed to measure angles and
// build perpendiculars. Results come back as new vectors, except from set, which changes the
// object. Equality uses the length of the difference, so both direction and size count.
class OdGeVector3d {
public:
  constexpr OdGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  OdGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  // Order matters, since swapping the operands flips the sign: (1, 0, 0) with (0, 1, 0) gives (0,
  // 0, 1). Parallel vectors give the zero vector.
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return OdGeVector3d(x - v.x, y - v.y, z - v.z).length() <= tol.equalVector();
  }

  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d operator*(double s) const { return OdGeVector3d(x * s, y * s, z * s); }
  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v); }

  static const OdGeVector3d kIdentity;
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  double x;
  double y;
  double z;
};

#endif
