// OdGeBoundBlock3d: a bounding box as the SDK's extents operations answer it, kept here as
// an axis-aligned box in the coordinates of whoever filled it.
#ifndef GE_BOUND_BLOCK_3D_H
#define GE_BOUND_BLOCK_3D_H

#include "Ge/GeExtents3d.h"

class OdGeBoundBlock3d
{
public:
    OdGeBoundBlock3d() = default;
    OdGeBoundBlock3d(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) : m_ext(minPoint, maxPoint) {}

    void getMinMaxPoints(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const
    {
        minPoint = m_ext.minPoint();
        maxPoint = m_ext.maxPoint();
    }
    OdGePoint3d minPoint() const { return m_ext.minPoint(); }
    OdGePoint3d maxPoint() const { return m_ext.maxPoint(); }
    OdGeBoundBlock3d& set(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint)
    {
        m_ext.set(minPoint, maxPoint);
        return *this;
    }
    OdGeBoundBlock3d& extend(const OdGePoint3d& p)
    {
        m_ext.addPoint(p);
        return *this;
    }
    bool isValid() const { return m_ext.isValidExtents(); }
    OdGeBoundBlock3d& transformBy(const OdGeMatrix3d& m)
    {
        m_ext.transformBy(m);
        return *this;
    }
    OdGePoint3d center() const { return m_ext.center(); }

private:
    OdGeExtents3d m_ext;
};

#endif
