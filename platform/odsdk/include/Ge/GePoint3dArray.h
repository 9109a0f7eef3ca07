// OdGePoint3dArray: an array of 3D points.
#ifndef GE_POINT_3D_ARRAY_H
#define GE_POINT_3D_ARRAY_H

#include "Ge/GePoint3d.h"
#include "OdArray.h"

typedef OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d> > OdGePoint3dArray;

#endif
