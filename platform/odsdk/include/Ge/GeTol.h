// Geometric tolerances.
#ifndef GE_TOL_H
#define GE_TOL_H

// Carries separate limits for comparing vectors and points; OdGeContext::gTol is the shared,
// changeable instance that comparisons fall back on.
class OdGeTol {
public:
  constexpr OdGeTol(double t = 1.e-10) : m_vectorTol(t), m_pointTol(t) {}
  // The vector limit comes first, the point limit second.
  constexpr OdGeTol(double tVector, double tPoint) : m_vectorTol(tVector), m_pointTol(tPoint) {}

  constexpr double equalPoint() const { return m_pointTol; }
  constexpr double equalVector() const { return m_vectorTol; }
  void setEqualPoint(double val) { m_pointTol = val; }
  void setEqualVector(double val) { m_vectorTol = val; }

private:
  double m_vectorTol;
  double m_pointTol;
};

struct OdGeContext {
  // The tolerance used where none is given.
  static OdGeTol gTol;
};

#endif
