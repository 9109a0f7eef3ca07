#ifndef KV_LIANG_BARSKY_2D_H
#define KV_LIANG_BARSKY_2D_H

#include "KvExportDefs.h"

#include "Ge/GePoint2d.h"

// Clips segments and triangles against an axis-aligned rectangle in device coordinates with
// the Liang-Barsky parametric method; triangles are clipped one axis at a time
// (Sutherland-Hodgman), each edge the Liang-Barsky way. Works on the stack only: no call
// allocates, throws or keeps state.
//
// The rectangle is not normalised: the caller keeps the minimum below the maximum.
class KVEXPORT_API CLiangBarsky2d
{
public:
    enum ClipResult
    {
        kClipped = 0, // the geometry was cut; the points hold the visible part
        kInside = 1,  // nothing was cut; the points are unchanged
        kOutside = 2  // nothing is visible (a polygon: fewer than three vertices remain)
    };

    // Room a polygon output of clipTriangle needs.
    static const int kMaxTriangleClipVertices = 7;

    CLiangBarsky2d() = default;
    CLiangBarsky2d(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint)
        : m_min(minPoint), m_max(maxPoint)
    {
    }

    void set(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint)
    {
        m_min = minPoint;
        m_max = maxPoint;
    }
    const OdGePoint2d& minPoint() const { return m_min; }
    const OdGePoint2d& maxPoint() const { return m_max; }

    // Clips the segment p0-p1 in place. A segment lying exactly on a boundary line counts
    // as outside.
    ClipResult clipLine(OdGePoint2d& p0, OdGePoint2d& p1) const;

    // points holds the triangle's three vertices on entry and the clipped polygon on
    // return; it needs room for 7 points. count receives the vertex count (0 when outside).
    ClipResult clipTriangle(OdGePoint2d* points, int& count) const;

    // Clips the closed polygon of n vertices in `in` against the two boundaries of axis D
    // (0: x, 1: y) into `out`. Writes in[n] (the closing copy of in[0]), so `in` needs room
    // for n + 1 points; `out` needs room for 2n points.
    template <int D>
    ClipResult clipTriangleByDim(OdGePoint2d* in, OdGePoint2d* out, int n, int& outCount) const;

private:
    OdGePoint2d m_min;
    OdGePoint2d m_max;
};

// A device coordinate as a whole number: halves go away from zero (2.5 gives 3, -2.5 gives
// -3, -0.4 gives 0).
inline int KvRoundToInt(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

#endif
