/*
 * Checks the clipping of segments and triangles against a rectangle, in floating-point coordinates
 * and then through the device clipper, which rounds its results to whole device points. The
 * clipping calls take their points by reference and overwrite them with the clipped ones, while
 * the return value tells inside, clipped and outside apart. Tables of cases pin down known
 * results, and a sweep of turned triangles checks the bounds on the vertex count. Polygons are
 * compared by area and by lying in the rectangle, so the tests do not depend on which vertex comes
 * first.
 */
#include "KvDCRectClipper.h"
#include "KvLiangBarsky2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Result = CLiangBarsky2d::ClipResult;

// The rectangle (0, 0)-(100, 50).
const CLiangBarsky2d kRect(OdGePoint2d(0, 0), OdGePoint2d(100, 50));

void expectPoint(const OdGePoint2d& actual, const OdGePoint2d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Twice the signed area of a polygon.
double area2(const OdGePoint2d* points, int count)
{
    // Sums the cross products of neighbouring points, with the modulo closing the outline from
    // last to first. For (10, 10), (90, 10), (50, 40) the terms are -800, 3100 and 100, giving
    // 2400, which is 80 * 30. The sign is positive for counter-clockwise order.
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const OdGePoint2d& a = points[i];
        const OdGePoint2d& b = points[(i + 1) % count];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}
} // namespace

TEST(LiangBarsky2dTest, ClipsSegmentsAgainstEachBoundary)
{
    struct Case
    {
        const char* name;
        OdGePoint2d p0, p1;
        Result result;
        OdGePoint2d q0, q1; // expected points unless outside
    };
    // Two diagonals differ by little. From (-10, 40) to (20, 70) the segment meets the left and
    // top sides at the same third of its length, so it shrinks to the corner (0, 50) and counts as
    // clipped. From (90, 70) to (120, 40) it passes the right side at one third but gets below the
    // top only at two thirds, so it is outside. Segments lying along the bottom or left side count
    // as outside too.
    const Case cases[] = {
        {"inside", {10, 10}, {90, 40}, CLiangBarsky2d::kInside, {10, 10}, {90, 40}},
        {"crosses right", {50, 25}, {150, 25}, CLiangBarsky2d::kClipped, {50, 25}, {100, 25}},
        {"crosses left, entering", {-50, 25}, {50, 25}, CLiangBarsky2d::kClipped, {0, 25}, {50, 25}},
        {"crosses top", {50, 25}, {50, 75}, CLiangBarsky2d::kClipped, {50, 25}, {50, 50}},
        {"crosses bottom", {50, -25}, {50, 25}, CLiangBarsky2d::kClipped, {50, 0}, {50, 25}},
        {"through both sides", {-100, 25}, {200, 25}, CLiangBarsky2d::kClipped, {0, 25}, {100, 25}},
        {"diagonal over a corner", {-10, 40}, {20, 70}, CLiangBarsky2d::kClipped, {0, 50}, {0, 50}},
        {"diagonal through", {-50, -25}, {150, 75}, CLiangBarsky2d::kClipped, {0, 0}, {100, 50}},
        {"wholly left", {-50, 10}, {-10, 40}, CLiangBarsky2d::kOutside, {}, {}},
        {"wholly above", {10, 60}, {90, 70}, CLiangBarsky2d::kOutside, {}, {}},
        {"misses a corner", {90, 70}, {120, 40}, CLiangBarsky2d::kOutside, {}, {}},
        {"on the bottom line", {10, 0}, {90, 0}, CLiangBarsky2d::kOutside, {}, {}},
        {"one unit above the bottom", {10, 1}, {90, 1}, CLiangBarsky2d::kInside, {10, 1}, {90, 1}},
        {"on the left line", {0, 10}, {0, 40}, CLiangBarsky2d::kOutside, {}, {}},
        {"zero length inside", {30, 30}, {30, 30}, CLiangBarsky2d::kInside, {30, 30}, {30, 30}},
        {"zero length outside", {130, 30}, {130, 30}, CLiangBarsky2d::kOutside, {}, {}},
        {"reversed, crossing right", {150, 25}, {50, 25}, CLiangBarsky2d::kClipped, {100, 25}, {50, 25}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is constant and clipLine writes to its arguments, so it works on copies.
        OdGePoint2d p0 = c.p0;
        OdGePoint2d p1 = c.p1;
        EXPECT_EQ(kRect.clipLine(p0, p1), c.result);
        if (c.result == CLiangBarsky2d::kOutside)
        {
            expectPoint(p0, c.p0); // left alone
            expectPoint(p1, c.p1);
        }
        else
        {
            expectPoint(p0, c.q0);
            expectPoint(p1, c.q1);
        }
    }
}

TEST(LiangBarsky2dTest, ClipsTrianglesIntoPolygonsOfAtMostSevenVertices)
{
    struct Case
    {
        const char* name;
        OdGePoint2d a, b, c;
        Result result;
        int count;
        double area2; // of the clipped polygon, absolute
    };
    // The areas are the whole triangle less the tip cut off. Beyond the right edge, the triangle
    // has base 30 and height 100, and its tip base 15 and height 50: 1500 - 375 = 1125, doubled
    // 2250.
    const Case cases[] = {
        {"inside", {10, 10}, {90, 10}, {50, 40}, CLiangBarsky2d::kInside, 3, 80 * 30},
        {"outside", {110, 10}, {190, 10}, {150, 40}, CLiangBarsky2d::kOutside, 0, 0},
        {"one vertex beyond the right edge",
         {50, 10},
         {150, 25},
         {50, 40},
         CLiangBarsky2d::kClipped,
         4,
         2 * (0.5 * 30 * 100 - 0.5 * 15 * 50)},
        {"one vertex beyond the top edge",
         {20, 10},
         {80, 10},
         {50, 70},
         CLiangBarsky2d::kClipped,
         4,
         2 * (0.5 * 60 * 60 - 0.5 * 20 * 20)},
        {"covering the rectangle",
         {-1000, -1000},
         {1000, -1000},
         {0, 1000},
         CLiangBarsky2d::kClipped,
         4,
         2 * 100 * 50},
        {"outside beyond a corner", {120, 60}, {150, 60}, {120, 90}, CLiangBarsky2d::kOutside, 0, 0},
        {"degenerate on a line", {10, 10}, {50, 10}, {90, 10}, CLiangBarsky2d::kInside, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The corners fill the first three places; the rest is room for the vertices that clipping
        // adds in the same array.
        OdGePoint2d points[CLiangBarsky2d::kMaxTriangleClipVertices] = {c.a, c.b, c.c};
        // Starting from -1 proves that the count is written even when the triangle is outside and
        // 0 is expected.
        int count = -1;
        EXPECT_EQ(kRect.clipTriangle(points, count), c.result);
        EXPECT_EQ(count, c.count);
        if (c.count > 0)
        {
            // The absolute value makes the check independent of the direction in which the outline
            // runs.
            EXPECT_NEAR(std::fabs(area2(points, count)), c.area2, 1e-6);
        }
        for (int i = 0; i < count; ++i)
        {
            EXPECT_GE(points[i].x, -1e-9);
            EXPECT_LE(points[i].x, 100 + 1e-9);
            EXPECT_GE(points[i].y, -1e-9);
            EXPECT_LE(points[i].y, 50 + 1e-9);
        }
    }
}

TEST(LiangBarsky2dTest, TrianglesCutAtEveryCornerNeverGiveMoreThanSevenVertices)
{
    // Triangles around a small square, turned step by step: their clipped outlines cut
    // corners and sides in every combination.
    const CLiangBarsky2d square(OdGePoint2d(-1, -1), OdGePoint2d(1, 1));
    // The outline repeats every 120 degrees, which 7 does not divide, so later turns give new
    // positions: step 126 equals a turn of 6 degrees.
    for (int step = 0; step < 360; step += 7)
    {
        // The inner circle of such a triangle has half its radius. At 1.2 the sides cut well into
        // the square, while at 3.0 the inner circle of 1.5 reaches past the corners at about
        // 1.414, so the square is covered.
        for (double radius : {1.2, 1.5, 2.0, 3.0})
        {
            OdGePoint2d points[CLiangBarsky2d::kMaxTriangleClipVertices];
            for (int i = 0; i < 3; ++i)
            {
                const double angle = (step + 120.0 * i) * M_PI / 180.0;
                points[i].set(radius * std::cos(angle), radius * std::sin(angle));
            }
            int count = 0;
            const Result result = square.clipTriangle(points, count);
            SCOPED_TRACE(testing::Message() << "step " << step << " radius " << radius);
            // Both shapes contain the origin, so they overlap at every turn.
            ASSERT_NE(result, CLiangBarsky2d::kOutside);
            EXPECT_GE(count, 3);
            EXPECT_LE(count, 7);
            for (int i = 0; i < count; ++i)
            {
                EXPECT_LE(std::fabs(points[i].x), 1 + 1e-9);
                EXPECT_LE(std::fabs(points[i].y), 1 + 1e-9);
                // Neighbouring vertices, the last and first included, must not coincide, as a cut
                // exactly through a corner could otherwise give a point twice.
                EXPECT_FALSE(points[i].isEqualTo(points[(i + 1) % count], OdGeTol(1e-12)));
            }
        }
    }
}

TEST(LiangBarsky2dTest, RoundsHalvesAwayFromZero)
{
    // Rounding to even would give 2 here.
    EXPECT_EQ(KvRoundToInt(2.5), 3);
    EXPECT_EQ(KvRoundToInt(-2.5), -3);
    EXPECT_EQ(KvRoundToInt(-0.4), 0);
    EXPECT_EQ(KvRoundToInt(2.49), 2);
    EXPECT_EQ(KvRoundToInt(0.0), 0);
}

TEST(LiangBarsky2dTest, DeviceClipperHandsOutWholeDevicePoints)
{
    CKvDCRectClipper clipper;
    // The device rectangle takes both x limits before the y limits, unlike the corner points
    // below; the two members are set by hand to the same area.
    clipper.m_rect = OdGsDCRect(0, 100, 0, 50);
    clipper.m_clipper.set(OdGePoint2d(0, 0), OdGePoint2d(100, 50));

    OdGsDCPoint a(-7, -7), b(-7, -7);
    // Rounding takes 10.5 to 11 and 20.4 to 20, and the end at 150 is cut back to 100. The
    // differing z values play no part.
    EXPECT_EQ(clipper.CheckLine(OdGePoint3d(10.5, 20.4, 9), OdGePoint3d(150, 20.4, -9), a, b),
              CLiangBarsky2d::kClipped);
    EXPECT_EQ(a, OdGsDCPoint(11, 20));
    EXPECT_EQ(b, OdGsDCPoint(100, 20));
    EXPECT_EQ(clipper.CheckLine(OdGePoint3d(-50, 10, 0), OdGePoint3d(-10, 40, 0), a, b),
              CLiangBarsky2d::kOutside);
    EXPECT_EQ(a, OdGsDCPoint(11, 20)); // untouched

    const OdGePoint3d inside[3] = {{10, 10, 0}, {90, 10, 0}, {50, 40, 0}};
    OdGsDCPoint polygon[7];
    int count = -1;
    EXPECT_EQ(clipper.CheckTriangle(inside, polygon, count), CLiangBarsky2d::kInside);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(polygon[2], OdGsDCPoint(50, 40));
    const OdGePoint3d outside[3] = {{110, 10, 0}, {190, 10, 0}, {150, 40, 0}};
    EXPECT_EQ(clipper.CheckTriangle(outside, polygon, count), CLiangBarsky2d::kOutside);
    EXPECT_EQ(count, 0);
}
