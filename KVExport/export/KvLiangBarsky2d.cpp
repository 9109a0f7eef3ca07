/*
 * Cuts segments and triangles at the sides of a rectangle by working out which part of each edge,
 * as fractions t0 to t1 of its length, lies inside. clipBoundary narrows that range for a segment
 * and for a triangle edge that has yet to enter. clipTriangle runs the x pass first and feeds its
 * polygon to the y pass, in arrays sized for the vertices a pass can add.
 */
#include "KvLiangBarsky2d.h"

#include <algorithm>
#include <cmath>

namespace
{
// A direction component at most this large counts as zero: the segment runs parallel to
// the boundary.
const double kParallel = 1e-100;
// Relative tolerance for merging the duplicate vertices that clipping makes at corners.
const double kMergeFactor = 1e-14;

double coordinate(const OdGePoint2d& point, int axis)
{
    return axis == 0 ? point.x : point.y;
}

double component(const OdGeVector2d& vector, int axis)
{
    return axis == 0 ? vector.x : vector.y;
}

// One Liang-Barsky boundary test of a segment with direction component p and distance q.
// False when the segment is wholly outside that boundary.
bool clipBoundary(double p, double q, double& t0, double& t1)
{
    // A parallel segment has no crossing and dividing by p would overflow, so only the side it
    // lies on counts.
    if (std::fabs(p) <= kParallel)
        return q >= kParallel;
    const double r = q / p;
    // A negative p runs inward, so r is an entry and raises t0; a positive p runs outward and r
    // lowers t1. For x from -5 to 15 against 0 to 10, p = -20 and q = -5 give t0 = 0.25, p = 20
    // and q = 15 give t1 = 0.75.
    if (p < 0.0)
    {
        if (r > t1)
            return false;
        t0 = std::max(t0, r);
    }
    else
    {
        if (r < t0)
            return false;
        t1 = std::min(t1, r);
    }
    return true;
}
} // namespace

CLiangBarsky2d::ClipResult CLiangBarsky2d::clipLine(OdGePoint2d& p0, OdGePoint2d& p1) const
{
    const OdGeVector2d d = p1 - p0;
    double t0 = 0.0;
    double t1 = 1.0;
    if (!clipBoundary(-d.x, p0.x - m_min.x, t0, t1) || !clipBoundary(d.x, m_max.x - p0.x, t0, t1) ||
        !clipBoundary(-d.y, p0.y - m_min.y, t0, t1) || !clipBoundary(d.y, m_max.y - p0.y, t0, t1))
        return kOutside;

    // Both fractions refer to the original start, so neither end may be computed from a moved one.
    const OdGePoint2d start = p0;
    if (t1 < 1.0)
        p1 = start + d * t1;
    if (t0 > 0.0)
        p0 = start + d * t0;
    return (t0 <= 0.0 && t1 >= 1.0) ? kInside : kClipped;
}

template <int D>
CLiangBarsky2d::ClipResult CLiangBarsky2d::clipTriangleByDim(OdGePoint2d* in, OdGePoint2d* out, int n,
                                                             int& outCount) const
{
    const double lo = coordinate(m_min, D);
    const double hi = coordinate(m_max, D);

    outCount = 0;
    in[n] = in[0];
    // True while the outline is outside the strip and the next edge must find its entry. False
    // when the last point written is the next edge's start, which is then not written again.
    bool needEntry = true;
    bool edgeRejected = false;
    int k = 0;

    for (int i = 0; i < n; ++i)
    {
        const OdGePoint2d& a = in[i];
        const OdGePoint2d& b = in[i + 1];
        const OdGeVector2d d = b - a;
        const double dd = component(d, D);
        const double s = coordinate(a, D);
        double t1 = 1.0;

        if (needEntry)
        {
            double t0 = 0.0;
            if (!clipBoundary(-dd, s - lo, t0, t1) || !clipBoundary(dd, hi - s, t0, t1))
            {
                edgeRejected = true;
                continue;
            }
            out[k++] = t0 <= 0.0 ? a : a + d * t0;
        }
        else
        {
            // The start was accepted by the edge before, so only the exit in the edge's direction
            // is sought.
            bool rejected = false;
            if (dd < -kParallel)
            {
                const double r = (s - lo) / -dd;
                if (r < 0.0)
                    rejected = true;
                else
                    t1 = std::min(1.0, r);
            }
            if (!rejected && dd > kParallel)
            {
                const double r = (hi - s) / dd;
                if (r < 0.0)
                    rejected = true;
                else
                    t1 = std::min(t1, r);
            }
            if (rejected)
            {
                needEntry = true;
                edgeRejected = true;
                continue;
            }
        }

        if (t1 >= 1.0)
        {
            out[k++] = b;
            needEntry = false;
        }
        else
        {
            out[k++] = a + d * t1;
            needEntry = true;
        }
    }

    // The closing copy of the first vertex came out as the last point.
    if (!needEntry && k > 0 && out[0].isEqualTo(out[k - 1]))
        --k;

    if (k < 3)
        return kOutside;
    outCount = k;
    // A triangle with a single vertex inside also ends with three points; the rejected edge
    // opposite that vertex tells it from an uncut one.
    return (k <= n && !edgeRejected) ? kInside : kClipped;
}

template KVEXPORT_API CLiangBarsky2d::ClipResult
CLiangBarsky2d::clipTriangleByDim<0>(OdGePoint2d*, OdGePoint2d*, int, int&) const;
template KVEXPORT_API CLiangBarsky2d::ClipResult
CLiangBarsky2d::clipTriangleByDim<1>(OdGePoint2d*, OdGePoint2d*, int, int&) const;

CLiangBarsky2d::ClipResult CLiangBarsky2d::clipTriangle(OdGePoint2d* points, int& count) const
{
    count = 0;
    OdGePoint2d onX[kMaxTriangleClipVertices];
    int countX = 0;
    const ClipResult resultX = clipTriangleByDim<0>(points, onX, 3, countX);
    if (resultX == kOutside)
        return kOutside;
    if (resultX == kInside)
        return clipTriangleByDim<1>(onX, points, countX, count);

    // The x pass leaves at most six points and the y pass writes at most two per edge, so twelve
    // fit.
    OdGePoint2d onY[13];
    if (clipTriangleByDim<1>(onX, onY, countX, count) == kOutside)
        return kOutside;
    if (count <= kMaxTriangleClipVertices)
    {
        std::copy(onY, onY + count, points);
        return kClipped;
    }

    // Corners gave duplicate vertices: rebuild the polygon without them.
    const double tau =
        (points[0].distanceTo(points[1]) + points[1].distanceTo(points[2]) + m_min.distanceTo(m_max)) *
        kMergeFactor;
    const OdGeTol tol(tau, tau);
    --count;
    int written = 0;
    // Starting from the last vertex lets the loop drop a first vertex that repeats it.
    points[written++] = onY[count];
    for (int i = 0; i < count && written < kMaxTriangleClipVertices; ++i)
    {
        if (!onY[i].isEqualTo(points[written - 1], tol))
            points[written++] = onY[i];
    }
    count = written;
    return kClipped;
}
