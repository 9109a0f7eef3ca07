// OdGeScale3d: scale factors along x, y and z.
#ifndef GE_SCALE_3D_H
#define GE_SCALE_3D_H

// Holds three independent factors that start at 1, meaning no scaling, and compares them exactly,
// without the tolerance that points and vectors use.
class OdGeScale3d
{
public:
    constexpr OdGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
    // Explicit, so a plain number does not silently turn into a uniform scale.
    constexpr explicit OdGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
    constexpr OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

    OdGeScale3d& set(double x, double y, double z)
    {
        sx = x;
        sy = y;
        sz = z;
        return *this;
    }
    bool operator==(const OdGeScale3d& s) const { return sx == s.sx && sy == s.sy && sz == s.sz; }
    bool operator!=(const OdGeScale3d& s) const { return !(*this == s); }

    double sx;
    double sy;
    double sz;
};

#endif
