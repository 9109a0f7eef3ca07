// OdGiClipBoundary: a clipping outline with its plane and the transformation into the
// space in which the outline is given.
#ifndef GI_CLIP_BOUNDARY_H
#define GI_CLIP_BOUNDARY_H

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "OdArray.h"

typedef OdArray<OdGePoint2d, OdMemoryAllocator<OdGePoint2d>> OdGePoint2dArray;

struct OdGiClipBoundary
{
    OdGeVector3d m_vNormal = OdGeVector3d::kZAxis;
    OdGePoint3d m_ptPoint;
    OdGePoint2dArray m_Points;
    OdGeMatrix3d m_xToClipSpace;
    OdGeMatrix3d m_xInverseBlockRefXForm;
    bool m_bClippingFront = false;
    bool m_bClippingBack = false;
    double m_dFrontClipZ = 0.0;
    double m_dBackClipZ = 0.0;
    bool m_bDrawBoundary = false;
};

#endif
