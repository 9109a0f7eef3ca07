// OdGeVector2d: a 2D vector.
#ifndef GE_VECTOR_2D_H
#define GE_VECTOR_2D_H

#include "Ge/GeTol.h"

#include <cmath>

// Supplies the displacement arithmetic that the 2D point builds on. Plain operators return new
// vectors, while the compound ones write through set and return the same object. Equality takes
// the length of the difference and holds it against the vector tolerance, not the point tolerance.
class OdGeVector2d {
public:
  constexpr OdGeVector2d() : x(0.0), y(0.0) {}
  constexpr OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  OdGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only relative sizes matter: (3, 4) gives 25, where length gives 5.
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return OdGeVector2d(x - v.x, y - v.y).length() <= tol.equalVector();
  }

  OdGeVector2d operator+(const OdGeVector2d& v) const { return OdGeVector2d(x + v.x, y + v.y); }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return OdGeVector2d(x - v.x, y - v.y); }
  OdGeVector2d operator-() const { return OdGeVector2d(-x, -y); }
  OdGeVector2d operator*(double s) const { return OdGeVector2d(x * s, y * s); }
  // Does not check the divisor, so s must not be zero; callers normalising a vector need to rule
  // out zero length first.
  OdGeVector2d operator/(double s) const { return OdGeVector2d(x / s, y / s); }
  OdGeVector2d& operator+=(const OdGeVector2d& v) { return set(x + v.x, y + v.y); }
  OdGeVector2d& operator-=(const OdGeVector2d& v) { return set(x - v.x, y - v.y); }
  OdGeVector2d& operator*=(double s) { return set(x * s, y * s); }
  bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector2d& v) const { return !isEqualTo(v); }

  static const OdGeVector2d kIdentity;
  static const OdGeVector2d kXAxis;
  static const OdGeVector2d kYAxis;

  double x;
  double y;
};

// Lets the number stand on the left as well.
inline OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }

#endif
