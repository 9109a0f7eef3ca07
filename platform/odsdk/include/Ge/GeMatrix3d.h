// OdGeMatrix3d: a 4 by 4 matrix of a 3D affine or projective transformation, applied to
// column vectors (a point p is mapped to M * p). Products read right to left:
// (A * B) applied to p is A applied to (B applied to p).
#ifndef GE_MATRIX_3D_H
#define GE_MATRIX_3D_H

#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

class OdGeMatrix3d
{
public:
    OdGeMatrix3d(); // the identity

    static const OdGeMatrix3d kIdentity;

    OdGeMatrix3d& setToIdentity();
    bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const;

    OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
    OdGeMatrix3d& operator*=(const OdGeMatrix3d& m);
    OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left);   // left * this
    OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right); // this * right
    OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b);

    // The inverse; the identity when the matrix is singular (determinant within tol).
    OdGeMatrix3d inverse(double tol = 1.e-300) const;
    // False, leaving result untouched, when the matrix is singular.
    bool inverse(OdGeMatrix3d& result, double tol) const;
    OdGeMatrix3d& invert();
    OdGeMatrix3d transpose() const;
    double det() const;
    bool isSingular(double tol = 1.e-300) const { return std::fabs(det()) <= tol; }
    // Largest factor by which the matrix stretches a vector of its x-y plane, taken from
    // its upper-left 3 by 3 part.
    double scale() const;

    OdGePoint3d transformPoint(const OdGePoint3d& p) const; // with the projective divide
    OdGeVector3d transformVector(const OdGeVector3d& v) const;

    OdGeMatrix3d& setToTranslation(const OdGeVector3d& v);
    OdGeMatrix3d& setToScaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    OdGeMatrix3d& setToScaling(const OdGeVector3d& factors, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    // Rotation by angle (radians, right-handed) about the axis through center.
    OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis,
                                const OdGePoint3d& center = OdGePoint3d::kOrigin);
    // Mirroring about the line through the origin along the vector (in the x-y plane).
    OdGeMatrix3d& setToMirroring(const OdGeVector3d& lineDirection);
    // Maps the world axes onto the given coordinate system: origin and the three axes.
    OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                 const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
    void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                        OdGeVector3d& zAxis) const;
    OdGePoint3d getCsOrigin() const;
    OdGeVector3d getCsXAxis() const;
    OdGeVector3d getCsYAxis() const;
    OdGeVector3d getCsZAxis() const;

    static OdGeMatrix3d translation(const OdGeVector3d& v);
    static OdGeMatrix3d scaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
    static OdGeMatrix3d scaling(const OdGeVector3d& factors,
                                const OdGePoint3d& center = OdGePoint3d::kOrigin);
    static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                                 const OdGePoint3d& center = OdGePoint3d::kOrigin);
    static OdGeMatrix3d mirroring(const OdGeVector3d& lineDirection);
    // Object coordinate system of an entity with that extrusion (the arbitrary axis rule).
    static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);

    bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;
    bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const OdGeMatrix3d& m) const { return !isEqualTo(m); }

    double operator()(int row, int column) const { return entry[row][column]; }
    double& operator()(int row, int column) { return entry[row][column]; }

    double entry[4][4];
};

inline OdGePoint3d operator*(const OdGeMatrix3d& m, const OdGePoint3d& p)
{
    return m.transformPoint(p);
}
inline OdGeVector3d operator*(const OdGeMatrix3d& m, const OdGeVector3d& v)
{
    return m.transformVector(v);
}

#endif
