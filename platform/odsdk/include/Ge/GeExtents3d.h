// OdGeExtents3d, OdGeExtents2d: axis-aligned boxes that grow to hold points. A new box is
// invalid (minimum above maximum) until the first point is added.
#ifndef GE_EXTENTS_3D_H
#define GE_EXTENTS_3D_H

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"

#include <algorithm>

// Accumulates the smallest box around a set of points, in 3D and in 2D, by widening a minimum and
// a maximum corner per coordinate. Growing, merging and transforming all go through addPoint,
// which relies on isValidExtents to tell an empty box from a filled one. Corners given directly
// are stored as they are, so a swapped pair makes a box that counts as empty.
class OdGeExtents3d
{
public:
    OdGeExtents3d() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
    OdGeExtents3d(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) : m_min(minPoint), m_max(maxPoint)
    {
    }

    static const OdGeExtents3d kInvalid;

    const OdGePoint3d& minPoint() const { return m_min; }
    const OdGePoint3d& maxPoint() const { return m_max; }
    void set(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint)
    {
        m_min = minPoint;
        m_max = maxPoint;
    }
    // Equality passes, so a single point or a flat box is valid; one inverted axis makes the whole
    // box invalid.
    bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
    OdGeExtents3d& addPoint(const OdGePoint3d& p)
    {
        // An invalid box is replaced by the point, dropping whatever corners it held.
        if (!isValidExtents())
        {
            m_min = m_max = p;
            return *this;
        }
        m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
        m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
        return *this;
    }
    OdGeExtents3d& addExt(const OdGeExtents3d& e)
    {
        // An empty box is skipped, since its 1e20 corners would otherwise be added as real points.
        if (e.isValidExtents())
        {
            addPoint(e.m_min);
            addPoint(e.m_max);
        }
        return *this;
    }
    // The box of the eight transformed corners.
    void transformBy(const OdGeMatrix3d& m)
    {
        if (!isValidExtents())
            return;
        // Collected apart because the loop still reads the old corners. The bits of i pick them: i
        // = 5 takes maximum x, minimum y, maximum z.
        OdGeExtents3d result;
        for (int i = 0; i < 8; ++i)
            result.addPoint(m * OdGePoint3d((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y,
                                            (i & 4) ? m_max.z : m_min.z));
        *this = result;
    }
    // Check validity first: a new box answers the origin, as 1e20 and -1e20 cancel.
    OdGePoint3d center() const
    {
        return OdGePoint3d((m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2);
    }

private:
    OdGePoint3d m_min;
    OdGePoint3d m_max;
};

class OdGeExtents2d
{
public:
    OdGeExtents2d() : m_min(1e20, 1e20), m_max(-1e20, -1e20) {}
    OdGeExtents2d(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint) : m_min(minPoint), m_max(maxPoint)
    {
    }

    const OdGePoint2d& minPoint() const { return m_min; }
    const OdGePoint2d& maxPoint() const { return m_max; }
    void set(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint)
    {
        m_min = minPoint;
        m_max = maxPoint;
    }
    bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
    OdGeExtents2d& addPoint(const OdGePoint2d& p)
    {
        if (!isValidExtents())
        {
            m_min = m_max = p;
            return *this;
        }
        // Box (0,0)-(2,2) with point (3,-1) becomes (0,-1)-(3,2).
        m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
        m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
        return *this;
    }

private:
    OdGePoint2d m_min;
    OdGePoint2d m_max;
};

#endif
