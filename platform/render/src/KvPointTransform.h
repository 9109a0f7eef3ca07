#pragma once

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"

// The point (x, y, z) through the matrix by the same operations in the same order as
// OdGeMatrix3d::transformPoint, so to the same bits, but inline: for the loops that map
// every point of glyphs and hatch lines.
inline OdGePoint3d kvTransformPoint(const OdGeMatrix3d& m, double x, double y, double z)
{
    const double (*e)[4] = m.entry;
    const double tx = e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3];
    const double ty = e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3];
    const double tz = e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3];
    const double w = e[3][0] * x + e[3][1] * y + e[3][2] * z + e[3][3];
    if (w != 1.0 && w != 0.0)
        return OdGePoint3d(tx / w, ty / w, tz / w);
    return OdGePoint3d(tx, ty, tz);
}
