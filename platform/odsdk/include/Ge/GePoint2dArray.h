// OdGePoint2dArray: an array of 2D points; OdGeDoubleArray: an array of numbers.
#ifndef GE_POINT_2D_ARRAY_H
#define GE_POINT_2D_ARRAY_H

#include "Ge/GePoint2d.h"
#include "OdArray.h"

typedef OdArray<OdGePoint2d, OdMemoryAllocator<OdGePoint2d>> OdGePoint2dArray;
typedef OdArray<double, OdMemoryAllocator<double>> OdGeDoubleArray;

#endif
