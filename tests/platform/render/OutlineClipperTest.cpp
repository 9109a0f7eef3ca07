#include "KvOutlineClipper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<OdGePoint2d> square(double x0, double y0, double x1, double y1)
{
    return {OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)};
}

std::vector<OdGePoint2d> circle(double cx, double cy, double r, int n = 256)
{
    std::vector<OdGePoint2d> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n));
    return points;
}
} // namespace

// A line through a viewport's outline keeps the part inside: a rectangle's edge, a
// circle's chord, both sides of a concave polyline's notch; a line outside leaves nothing.
TEST(OutlineClipperTest, LinesKeepWhatLiesInsideTheOutline)
{
    struct Case
    {
        const char* what;
        std::vector<OdGePoint2d> outline;
        OdGePoint3d from, to;
        std::vector<std::pair<double, double>> keptX; // the x ranges of the pieces
    };
    // A U: the notch from x 4 to 6 reaches down to y 2.
    const std::vector<OdGePoint2d> u = {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10),
                                        OdGePoint2d(6, 10),  OdGePoint2d(6, 2),  OdGePoint2d(4, 2),
                                        OdGePoint2d(4, 10),  OdGePoint2d(0, 10)};
    const Case cases[] = {
        {"rectangle", square(0, 0, 10, 10), OdGePoint3d(-5, 5, 0), OdGePoint3d(5, 5, 0), {{0, 5}}},
        {"circle", circle(0, 0, 5), OdGePoint3d(-10, 0, 0), OdGePoint3d(10, 0, 0), {{-5, 5}}},
        {"concave", u, OdGePoint3d(-1, 5, 0), OdGePoint3d(11, 5, 0), {{0, 4}, {6, 10}}},
        {"outside", circle(0, 0, 5), OdGePoint3d(-10, 6, 0), OdGePoint3d(10, 6, 0), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CKvOutlineClipper clipper;
        clipper.SetOutline(c.outline);
        const OdGePoint3d line[2] = {c.from, c.to};
        std::vector<std::vector<OdGePoint3d>> pieces;
        clipper.ClipPolyline(line, 2, pieces);
        ASSERT_EQ(pieces.size(), c.keptX.size());
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            EXPECT_NEAR(pieces[i].front().x, c.keptX[i].first, 0.01);
            EXPECT_NEAR(pieces[i].back().x, c.keptX[i].second, 0.01);
        }
    }
}

// A filled area is cut to the outline: a square half over a rectangle keeps the half, one
// inside a circle stays whole, one outside goes.
TEST(OutlineClipperTest, FilledAreasAreCutToTheOutline)
{
    auto area = [](const std::vector<OdGePoint3d>& p)
    {
        double a = 0.0;
        for (size_t i = 0; i < p.size(); ++i)
            a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return std::fabs(a) / 2.0;
    };
    const OdGePoint3d square4[4] = {OdGePoint3d(-2, -2, 0), OdGePoint3d(2, -2, 0), OdGePoint3d(2, 2, 0),
                                    OdGePoint3d(-2, 2, 0)};
    std::vector<OdGePoint3d> cut;
    CKvOutlineClipper clipper;
    clipper.SetOutline(square(0, -10, 10, 10));
    clipper.ClipPolygon(square4, 4, cut);
    EXPECT_NEAR(area(cut), 8.0, 1e-9);
    clipper.SetOutline(circle(0, 0, 5));
    clipper.ClipPolygon(square4, 4, cut);
    EXPECT_NEAR(area(cut), 16.0, 1e-9);
    clipper.SetOutline(circle(20, 0, 5));
    clipper.ClipPolygon(square4, 4, cut);
    EXPECT_LT(cut.size(), 3u);
    // Fewer than three points clip nothing.
    clipper.SetOutline({OdGePoint2d(0, 0), OdGePoint2d(1, 1)});
    EXPECT_FALSE(clipper.IsSet());
}
