/*
 * Fits a cubic spline through a list of points and returns samples along it. The repeated points
 * are dropped first, then chord lengths serve as parameters for a tridiagonal system in the second
 * derivatives, solved once for each coordinate with the same matrix. The end rows of that system
 * depend on whether a usable tangent is given. Each span is then evaluated from its two points and
 * their second derivatives.
 */
#include "KvFitPointSpline.h"

#include <algorithm>
#include <cmath>

namespace
{
// Solves the tridiagonal system a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = d[i] (Thomas).
void solveTridiagonal(std::vector<double> a, std::vector<double> b, std::vector<double> c, std::vector<double>& d)
{
    // On entry d is the right-hand side, on return the solution. The bands are taken by value
    // because elimination overwrites b, and the caller reuses them for the next coordinate. No
    // pivoting is needed: in each row sample builds, the diagonal outweighs the other entries. d
    // must not be empty.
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
    // A vector too short or not finite becomes the zero vector, which sample reads as no tangent.
    const double l = v.length();
    return l > 1e-12 && std::isfinite(l) ? v * (1.0 / l) : OdGeVector3d();
}
} // namespace

std::vector<OdGePoint3d> CKvFitPointSpline::sample(const std::vector<OdGePoint3d>& fitPoints,
                                                   const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                                   const std::vector<int>& segments)
{
    // Repeated points would give spans of no length: they are dropped.
    std::vector<OdGePoint3d> p;
    std::vector<int> pieces;
    for (size_t i = 0; i < fitPoints.size(); ++i)
    {
        if (!p.empty() && fitPoints[i].distanceTo(p.back()) <= 1e-12)
            continue;
        // segments[i - 1] belongs to the span ending at fit point i. With points A, B, B, C the
        // second B is dropped, and the pieces are segments[0] for A to B and segments[2] for B to
        // C.
        if (!p.empty())
            pieces.push_back(std::max(1, i - 1 < segments.size() ? segments[i - 1] : 1));
        p.push_back(fitPoints[i]);
    }
    const size_t n = p.size();
    if (n < 2)
        return fitPoints;
    // Chord-length parameters: the curve runs at about unit speed, so unit tangents are its
    // derivatives at the ends.
    std::vector<double> h(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        h[i] = p[i + 1].distanceTo(p[i]);
    const OdGeVector3d t0 = unit(startTangent), t1 = unit(endTangent);
    const bool clamp0 = t0.length() > 0, clamp1 = t1.length() > 0;
    // The second derivatives M at the points, per coordinate: the cubic spline's equations.
    std::vector<double> a(n, 0.0), b(n, 2.0), c(n, 0.0);
    // Inner rows make the slope continuous where two spans meet; with two points there are none.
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
        // A natural end: the row reads M = 0, as its right-hand side stays zero.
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
    std::vector<double> m[3];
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
        m[k] = d;
    }
    std::vector<OdGePoint3d> out;
    out.push_back(p[0]);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const int count = pieces[i];
        for (int s = 1; s <= count; ++s)
        {
            // The fit point itself closes the span, free of rounding. With count 4, only the
            // points at h/4, h/2 and 3h/4 are computed.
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
