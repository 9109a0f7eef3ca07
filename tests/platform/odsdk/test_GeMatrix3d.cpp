// The plane of an object's normal: a normal gives its direction however long it is.
#include "Ge/GeMatrix3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void expectNear(const OdGeVector3d& got, const OdGeVector3d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
}
} // namespace

// A normal whose square overflows a double used to give axes that were not numbers, one
// whose square underflows to zero the world plane.
TEST(GeMatrix3d, APlaneOfAHugeNormalIsThatOfItsDirection)
{
    const struct
    {
        OdGeVector3d huge, unit;
    } cases[] = {
        {OdGeVector3d(0, 0, -1e308), OdGeVector3d(0, 0, -1)},
        {OdGeVector3d(1e308, 1e308, 0), OdGeVector3d(1, 1, 0)},
        {OdGeVector3d(3e200, -4e200, 1e200), OdGeVector3d(3, -4, 1)},
        {OdGeVector3d(1e-200, -1e-200, 0), OdGeVector3d(1, -1, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unit.x * 100 + c.unit.y * 10 + c.unit.z);
        const OdGeMatrix3d huge = OdGeMatrix3d::planeToWorld(c.huge);
        const OdGeMatrix3d unit = OdGeMatrix3d::planeToWorld(c.unit);
        expectNear(huge.getCsXAxis(), unit.getCsXAxis());
        expectNear(huge.getCsYAxis(), unit.getCsYAxis());
        expectNear(huge.getCsZAxis(), unit.getCsZAxis());
    }
    // No direction at all: the world's own plane.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const OdGeVector3d& none :
         {OdGeVector3d(0, 0, 0), OdGeVector3d(nan, 0, 1), OdGeVector3d(0, nan, 1), OdGeVector3d(0, inf, 0)})
        expectNear(OdGeMatrix3d::planeToWorld(none).getCsZAxis(), OdGeVector3d(0, 0, 1));
}
