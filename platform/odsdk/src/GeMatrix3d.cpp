/*
 * Builds, combines and inverts 4x4 transformation matrices of doubles. Points are treated as
 * columns: the first three columns hold the axes and the last one the translation. The setTo
 * methods and setCoordSystem start from the identity, overwrite the entries they need and return
 * the matrix itself; the static factories run them on a temporary. Degenerate input such as a zero
 * axis gives the identity instead of an error, and so does the inverse that returns a matrix when
 * no usable pivot is found.
 */
#include "Ge/GeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

const OdGeMatrix3d OdGeMatrix3d::kIdentity;

bool OdGeMatrix3d::isIdentity(const OdGeTol& tol) const
{
    return isEqualTo(kIdentity, tol);
}

// Compares entry by entry with an absolute tolerance, so translations are held to the same limit
// as the axis entries.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector())
                return false;
    return true;
}

// The right operand acts first: translation by 10 times scaling by 2 takes x = 1 to 12, the
// opposite order takes it to 22. The product is built in a separate matrix, so the operands may
// also be the target, as in operator*= and preMultBy.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const
{
    OdGeMatrix3d result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = entry[r][0] * m.entry[0][c] + entry[r][1] * m.entry[1][c] +
                                 entry[r][2] * m.entry[2][c] + entry[r][3] * m.entry[3][c];
    return result;
}

OdGeMatrix3d& OdGeMatrix3d::operator*=(const OdGeMatrix3d& m)
{
    return *this = *this * m;
}

OdGeMatrix3d& OdGeMatrix3d::preMultBy(const OdGeMatrix3d& left)
{
    return *this = left * *this;
}

OdGeMatrix3d& OdGeMatrix3d::postMultBy(const OdGeMatrix3d& right)
{
    return *this = *this * right;
}

OdGeMatrix3d& OdGeMatrix3d::setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
    return *this = a * b;
}

// Expands along row 0, adding each entry times its 3x3 minor with alternating sign.
double OdGeMatrix3d::det() const
{
    const double(*m)[4] = entry;
    double result = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        // Minor of row 0, column c.
        int cols[3];
        // Collects the other three columns in rising order, for c = 1 the columns 0, 2 and 3; the
        // signs below rely on that order.
        for (int i = 0, k = 0; i < 4; ++i)
            if (i != c)
                cols[k++] = i;
        const double minor = m[1][cols[0]] * (m[2][cols[1]] * m[3][cols[2]] - m[2][cols[2]] * m[3][cols[1]]) -
                             m[1][cols[1]] * (m[2][cols[0]] * m[3][cols[2]] - m[2][cols[2]] * m[3][cols[0]]) +
                             m[1][cols[2]] * (m[2][cols[0]] * m[3][cols[1]] - m[2][cols[1]] * m[3][cols[0]]);
        result += ((c & 1) ? -1.0 : 1.0) * m[0][c] * minor;
    }
    return result;
}

// Works on a copy and writes the result only at the end, so on failure the result keeps its old
// value, and it may be this matrix itself. The tolerance is absolute: with 1e-10, a uniform
// scaling by 1e-12 counts as singular.
bool OdGeMatrix3d::inverse(OdGeMatrix3d& result, double tol) const
{
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = entry[r][c];
            // The right half starts as the identity; the row operations that reduce the left half
            // to the identity turn it into the inverse.
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // Written as a negation so that a NaN pivot is rejected too.
        if (!(std::fabs(a[pivot][c]) > tol))
            return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[c][k]);
        // Taken out first because the loop overwrites a[c][c] with 1 on its way; f below is held
        // for the same reason.
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r)
        {
            if (r == c || a[r][c] == 0.0)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = a[r][c + 4];
    return true;
}

// A singular matrix yields the identity, which looks like a real result; callers that must tell
// them apart need the bool overload.
OdGeMatrix3d OdGeMatrix3d::inverse(double tol) const
{
    OdGeMatrix3d result;
    if (!inverse(result, tol))
        result.setToIdentity();
    return result;
}

OdGeMatrix3d& OdGeMatrix3d::invert()
{
    return *this = inverse();
}

OdGeMatrix3d OdGeMatrix3d::transpose() const
{
    OdGeMatrix3d result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = entry[c][r];
    return result;
}

// The longer of the x and y axis columns; z is left out, so factors (2, 3, 10) give 3.
double OdGeMatrix3d::scale() const
{
    const double sx =
        std::sqrt(entry[0][0] * entry[0][0] + entry[1][0] * entry[1][0] + entry[2][0] * entry[2][0]);
    const double sy =
        std::sqrt(entry[0][1] * entry[0][1] + entry[1][1] * entry[1][1] + entry[2][1] * entry[2][1]);
    return std::max(sx, sy);
}

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& v)
{
    setToIdentity();
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double s, const OdGePoint3d& center)
{
    return setToScaling(OdGeVector3d(s, s, s), center);
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeVector3d& f, const OdGePoint3d& center)
{
    setToIdentity();
    entry[0][0] = f.x;
    entry[1][1] = f.y;
    entry[2][2] = f.z;
    // This translation keeps the center fixed: with center.x = 10 and factor 2 it is -10, and 10
    // maps to 20 - 10 = 10.
    entry[0][3] = center.x * (1.0 - f.x);
    entry[1][3] = center.y * (1.0 - f.y);
    entry[2][3] = center.z * (1.0 - f.z);
    return *this;
}

// Takes the angle in radians and an axis of any nonzero length, which is normalised before the
// axis-angle formula is applied.
OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
    setToIdentity();
    const double len = axis.length();
    if (len <= 0.0)
        return *this;
    const double x = axis.x / len, y = axis.y / len, z = axis.z / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    entry[0][0] = t * x * x + c;
    entry[0][1] = t * x * y - s * z;
    entry[0][2] = t * x * z + s * y;
    entry[1][0] = t * x * y + s * z;
    entry[1][1] = t * y * y + c;
    entry[1][2] = t * y * z - s * x;
    entry[2][0] = t * x * z - s * y;
    entry[2][1] = t * y * z + s * x;
    entry[2][2] = t * z * z + c;
    // Needs the rotation entries above to be in place. The translation is the center minus its
    // rotated image: a quarter turn about z around (1, 0, 0) moves the center to (0, 1, 0), so (1,
    // -1, 0) brings it back.
    const OdGeVector3d moved = transformVector(center.asVector());
    entry[0][3] = center.x - moved.x;
    entry[1][3] = center.y - moved.y;
    entry[2][3] = center.z - moved.z;
    return *this;
}

// Mirrors in the x-y plane about a line through the origin; d.z is ignored and z coordinates stay.
// Direction (1, 1, 0) gives the entries 0, 1, 1, 0, which swap x and y.
OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGeVector3d& d)
{
    setToIdentity();
    const double len2 = d.x * d.x + d.y * d.y;
    if (len2 <= 0.0)
        return *this;
    // Reflection about the line: 2 * d * d^T / |d|^2 - I in the x-y plane.
    entry[0][0] = 2.0 * d.x * d.x / len2 - 1.0;
    entry[0][1] = 2.0 * d.x * d.y / len2;
    entry[1][0] = entry[0][1];
    entry[1][1] = 2.0 * d.y * d.y / len2 - 1.0;
    return *this;
}

// Stores the axes as columns without normalising them or checking that they are perpendicular.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                           const OdGeVector3d& yAxis, const OdGeVector3d& zAxis)
{
    setToIdentity();
    const OdGeVector3d axes[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c)
    {
        entry[0][c] = axes[c].x;
        entry[1][c] = axes[c].y;
        entry[2][c] = axes[c].z;
    }
    entry[0][3] = origin.x;
    entry[1][3] = origin.y;
    entry[2][3] = origin.z;
    return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                                  OdGeVector3d& zAxis) const
{
    origin = getCsOrigin();
    xAxis = getCsXAxis();
    yAxis = getCsYAxis();
    zAxis = getCsZAxis();
}

OdGePoint3d OdGeMatrix3d::getCsOrigin() const
{
    return OdGePoint3d(entry[0][3], entry[1][3], entry[2][3]);
}
OdGeVector3d OdGeMatrix3d::getCsXAxis() const
{
    return OdGeVector3d(entry[0][0], entry[1][0], entry[2][0]);
}
OdGeVector3d OdGeMatrix3d::getCsYAxis() const
{
    return OdGeVector3d(entry[0][1], entry[1][1], entry[2][1]);
}
OdGeVector3d OdGeMatrix3d::getCsZAxis() const
{
    return OdGeVector3d(entry[0][2], entry[1][2], entry[2][2]);
}

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v)
{
    return OdGeMatrix3d().setToTranslation(v);
}
OdGeMatrix3d OdGeMatrix3d::scaling(double s, const OdGePoint3d& center)
{
    return OdGeMatrix3d().setToScaling(s, center);
}
OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeVector3d& factors, const OdGePoint3d& center)
{
    return OdGeMatrix3d().setToScaling(factors, center);
}
OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
    return OdGeMatrix3d().setToRotation(angle, axis, center);
}
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGeVector3d& lineDirection)
{
    return OdGeMatrix3d().setToMirroring(lineDirection);
}

// Turns plane coordinates into world coordinates, with z along the normal. A zero or non-finite
// normal gives the identity.
OdGeMatrix3d OdGeMatrix3d::planeToWorldOf(const OdGeVector3d& normal)
{
    // A normal whose square leaves a double's range (as long as 1e308, or as short as
    // 1e-200) is scaled by its largest component first, so that it still gives its direction.
    OdGeVector3d direction = normal;
    double len = normal.length();
    if (!std::isfinite(len) || len < 1e-150)
    {
        const double largest = std::max({std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)});
        if (!(largest > 0.0) || !std::isfinite(normal.x) || !std::isfinite(normal.y) ||
            !std::isfinite(normal.z))
            return OdGeMatrix3d();
        // The largest component becomes 1 or -1, so the new length lies between 1 and about 1.73.
        direction = OdGeVector3d(normal.x / largest, normal.y / largest, normal.z / largest);
        len = direction.length();
    }
    const OdGeVector3d n(direction.x / len, direction.y / len, direction.z / len);
    // Only +Z takes this shortcut; (0, 0, -1) goes on and gets x axis (-1, 0, 0) and y axis (0, 1,
    // 0).
    if (std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0)
        return OdGeMatrix3d();
    // The arbitrary axis algorithm of the drawing format.
    OdGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                          ? OdGeVector3d::kYAxis.crossProduct(n)
                          : OdGeVector3d::kZAxis.crossProduct(n);
    // Not zero: the Y branch has n close to the z axis, and the Z branch has an x or y component
    // of at least 1/64.
    const double axLen = ax.length();
    ax = OdGeVector3d(ax.x / axLen, ax.y / axLen, ax.z / axLen);
    OdGeVector3d ay = n.crossProduct(ax);
    // Already about 1, as n and ax are perpendicular unit vectors; dividing removes rounding
    // error.
    const double ayLen = ay.length();
    ay = OdGeVector3d(ay.x / ayLen, ay.y / ayLen, ay.z / ayLen);
    return OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin, ax, ay, n);
}
