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
    OdGeMatrix3d() { setToIdentity(); } // the identity

    static const OdGeMatrix3d kIdentity;

    OdGeMatrix3d& setToIdentity()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                entry[r][c] = r == c ? 1.0 : 0.0;
        return *this;
    }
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

    // With the projective divide. The basics are inline: drawing code maps every point.
    OdGePoint3d transformPoint(const OdGePoint3d& p) const
    {
        const double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3];
        const double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3];
        const double z = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3];
        const double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
        if (w != 1.0 && w != 0.0)
            return OdGePoint3d(x / w, y / w, z / w);
        return OdGePoint3d(x, y, z);
    }
    OdGeVector3d transformVector(const OdGeVector3d& v) const
    {
        return OdGeVector3d(entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
                            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
                            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z);
    }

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
    // Nearly every entity lies in the world's plane: that answer needs no arithmetic.
    static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal)
    {
        if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0)
            return OdGeMatrix3d();
        return planeToWorldOf(normal);
    }

    bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;
    bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const OdGeMatrix3d& m) const { return !isEqualTo(m); }

    double operator()(int row, int column) const { return entry[row][column]; }
    double& operator()(int row, int column) { return entry[row][column]; }

    double entry[4][4];

private:
    static OdGeMatrix3d planeToWorldOf(const OdGeVector3d& normal);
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
