#include "KvFitPointSpline.h"

#include <algorithm>
#include <cmath>

namespace
{
// Solves the tridiagonal system a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = d[i] (Thomas).
void solveTridiagonal(std::vector<double> a, std::vector<double> b, std::vector<double> c, std::vector<double>& d)
{
    const size_t n = d.size();
    for (size_t i = 1; i < n; ++i)
    {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        d[i] -= m * d[i - 1];
    }
    d[n - 1] /= b[n - 1];
    for (size_t i = n - 1; i-- > 0;)
        d[i] = (d[i] - c[i] * d[i + 1]) / b[i];
}

OdGeVector3d unit(const OdGeVector3d& v)
{
    const double l = v.length();
    return l > 1e-12 && std::isfinite(l) ? v * (1.0 / l) : OdGeVector3d();
}


// The cubic through the distinct fit points: its points, the chord length h of each span and
// the second derivatives m (per coordinate) at the points.
struct CubicThroughPoints
{
    std::vector<OdGePoint3d> p;
    std::vector<size_t> from; // the index in the fit points of each of p
    std::vector<double> h;
    std::vector<double> m[3];
};

// False when fewer than two distinct points are given.
bool solveCubic(const std::vector<OdGePoint3d>& fitPoints, const OdGeVector3d& startTangent,
                const OdGeVector3d& endTangent, CubicThroughPoints& cubic)
{
    // Repeated points would give spans of no length: they are dropped.
    std::vector<OdGePoint3d>& p = cubic.p;
    for (size_t i = 0; i < fitPoints.size(); ++i)
    {
        if (!p.empty() && fitPoints[i].distanceTo(p.back()) <= 1e-12)
            continue;
        p.push_back(fitPoints[i]);
        cubic.from.push_back(i);
    }
    const size_t n = p.size();
    if (n < 2)
        return false;
    // Chord-length parameters: the curve runs at about unit speed, so unit tangents are its
    // derivatives at the ends.
    std::vector<double>& h = cubic.h;
    h.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        h[i] = p[i + 1].distanceTo(p[i]);
    const OdGeVector3d t0 = unit(startTangent), t1 = unit(endTangent);
    const bool clamp0 = t0.length() > 0, clamp1 = t1.length() > 0;
    // The second derivatives M at the points, per coordinate: the cubic spline's equations.
    std::vector<double> a(n, 0.0), b(n, 2.0), c(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i)
    {
        a[i] = h[i - 1];
        b[i] = 2.0 * (h[i - 1] + h[i]);
        c[i] = h[i];
    }
    if (clamp0)
    {
        b[0] = 2.0 * h[0];
        c[0] = h[0];
    }
    else
    {
        b[0] = 1.0;
        c[0] = 0.0;
    }
    if (clamp1)
    {
        a[n - 1] = h[n - 2];
        b[n - 1] = 2.0 * h[n - 2];
    }
    else
    {
        a[n - 1] = 0.0;
        b[n - 1] = 1.0;
    }
    for (int k = 0; k < 3; ++k)
    {
        auto coord = [k](const OdGePoint3d& q) { return k == 0 ? q.x : (k == 1 ? q.y : q.z); };
        auto tcoord = [k](const OdGeVector3d& v) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); };
        std::vector<double> d(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i)
            d[i] = 6.0 * ((coord(p[i + 1]) - coord(p[i])) / h[i] - (coord(p[i]) - coord(p[i - 1])) / h[i - 1]);
        if (clamp0)
            d[0] = 6.0 * ((coord(p[1]) - coord(p[0])) / h[0] - tcoord(t0));
        if (clamp1)
            d[n - 1] = 6.0 * (tcoord(t1) - (coord(p[n - 1]) - coord(p[n - 2])) / h[n - 2]);
        solveTridiagonal(a, b, c, d);
        cubic.m[k] = d;
    }
    return true;
}
} // namespace

std::vector<OdGePoint3d> CKvFitPointSpline::sample(const std::vector<OdGePoint3d>& fitPoints,
                                                   const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                                   const std::vector<int>& segments)
{
    CubicThroughPoints cubic;
    if (!solveCubic(fitPoints, startTangent, endTangent, cubic))
        return fitPoints;
    const std::vector<OdGePoint3d>& p = cubic.p;
    const std::vector<double>& h = cubic.h;
    const std::vector<double>* m = cubic.m;
    const size_t n = p.size();
    std::vector<OdGePoint3d> out;
    out.push_back(p[0]);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const size_t to = cubic.from[i + 1];
        const int count = std::max(1, to - 1 < segments.size() ? segments[to - 1] : 1);
        for (int s = 1; s <= count; ++s)
        {
            if (s == count)
            {
                out.push_back(p[i + 1]);
                break;
            }
            // S(t) = ((t1-t)^3 M0 + t^3 M1) / 6h + (y0/h - M0 h/6)(t1-t) + (y1/h - M1 h/6) t
            const double t = h[i] * s / count, u = h[i] - t;
            double v[3];
            for (int k = 0; k < 3; ++k)
            {
                const double y0 = k == 0 ? p[i].x : (k == 1 ? p[i].y : p[i].z);
                const double y1 = k == 0 ? p[i + 1].x : (k == 1 ? p[i + 1].y : p[i + 1].z);
                const double m0 = m[k][i], m1 = m[k][i + 1];
                v[k] = (u * u * u * m0 + t * t * t * m1) / (6.0 * h[i]) + (y0 / h[i] - m0 * h[i] / 6.0) * u +
                       (y1 / h[i] - m1 * h[i] / 6.0) * t;
            }
            out.push_back(OdGePoint3d(v[0], v[1], v[2]));
        }
    }
    return out;
}

std::vector<OdGePoint3d> CKvFitPointSpline::BezierPoints(const std::vector<OdGePoint3d>& fitPoints,
                                                         const OdGeVector3d& startTangent,
                                                         const OdGeVector3d& endTangent)
{
    CubicThroughPoints cubic;
    if (!solveCubic(fitPoints, startTangent, endTangent, cubic))
        return fitPoints;
    const std::vector<OdGePoint3d>& p = cubic.p;
    std::vector<OdGePoint3d> out;
    out.push_back(p[0]);
    for (size_t i = 0; i + 1 < p.size(); ++i)
    {
        // The span's derivatives at its ends, a third of its length along them from its ends.
        const double h = cubic.h[i];
        double c1[3], c2[3];
        for (int k = 0; k < 3; ++k)
        {
            const double y0 = k == 0 ? p[i].x : (k == 1 ? p[i].y : p[i].z);
            const double y1 = k == 0 ? p[i + 1].x : (k == 1 ? p[i + 1].y : p[i + 1].z);
            const double m0 = cubic.m[k][i], m1 = cubic.m[k][i + 1];
            const double d0 = (y1 - y0) / h - h * (2.0 * m0 + m1) / 6.0;
            const double d1 = (y1 - y0) / h + h * (m0 + 2.0 * m1) / 6.0;
            c1[k] = y0 + d0 * h / 3.0;
            c2[k] = y1 - d1 * h / 3.0;
        }
        out.push_back(OdGePoint3d(c1[0], c1[1], c1[2]));
        out.push_back(OdGePoint3d(c2[0], c2[1], c2[2]));
        out.push_back(p[i + 1]);
    }
    return out;
}
