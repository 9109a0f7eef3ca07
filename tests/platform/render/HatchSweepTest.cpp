// The hatch pattern filler sweeps its lines across edges sorted once per family; each line
// must still meet exactly the edges that testing every edge on every line finds, so the
// segments come out the same to the last bit and in the same order.
#include "KvHatchPatternFiller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using Loops = std::vector<std::vector<OdGePoint2d>>;
using Segments = std::vector<CKvHatchPatternFiller::Segment>;
using Line = CKvHatchPatternFiller::Line;

// The filler as it was before the sweep, for solid lines (the dashing of each span is the
// same either way): every edge of every loop against every line.
bool referenceFill(const Loops& loops, const std::vector<Line>& pattern, Segments& out)
{
    std::vector<double> hits;
    for (const Line& line : pattern)
    {
        const double dx = std::cos(line.angle), dy = std::sin(line.angle);
        const double nx = -dy, ny = dx;
        const double spacing = line.offset.x * nx + line.offset.y * ny;
        if (!std::isfinite(spacing) || std::fabs(spacing) < 1e-12)
            return out.clear(), false;
        // Lines a little beyond the loops on either side meet no edge and add nothing.
        std::vector<double> across;
        for (const auto& loop : loops)
            for (const OdGePoint2d& p : loop)
                across.push_back(((p.x - line.base.x) * nx + (p.y - line.base.y) * ny) / spacing);
        if (across.empty())
            continue;
        const auto range = std::minmax_element(across.begin(), across.end());
        const double k0 = std::floor(*range.first) - 1, k1 = std::ceil(*range.second) + 1;
        for (double k = k0; k <= k1; ++k)
        {
            const OdGePoint2d origin(line.base.x + line.offset.x * k, line.base.y + line.offset.y * k);
            const double s = spacing * k;
            hits.clear();
            for (const auto& loop : loops)
                for (size_t i = 0, n = loop.size(); i < n; ++i)
                {
                    const OdGePoint2d& a = loop[i];
                    const OdGePoint2d& b = loop[(i + 1) % n];
                    const double sa = (a.x - line.base.x) * nx + (a.y - line.base.y) * ny - s;
                    const double sb = (b.x - line.base.x) * nx + (b.y - line.base.y) * ny - s;
                    if ((sa < 0.0) == (sb < 0.0))
                        continue;
                    const double u = sa / (sa - sb);
                    const OdGePoint2d p(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
                    hits.push_back((p.x - origin.x) * dx + (p.y - origin.y) * dy);
                }
            std::sort(hits.begin(), hits.end());
            for (size_t i = 0; i + 1 < hits.size(); i += 2)
                out.push_back({OdGePoint2d(origin.x + dx * hits[i], origin.y + dy * hits[i]),
                               OdGePoint2d(origin.x + dx * hits[i + 1], origin.y + dy * hits[i + 1])});
        }
    }
    return true;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<OdGePoint2d> rect(double x0, double y0, double x1, double y1)
{
    return {OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)};
}

// A polygon of n vertices on a circle, every other one pulled in (a star) when star is set.
std::vector<OdGePoint2d> ring(double cx, double cy, double r, int n, bool star)
{
    std::vector<OdGePoint2d> out;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * i / n, rr = star && i % 2 ? r * 0.4 : r;
        out.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return out;
}

Line family(double angleDeg, double bx, double by, double ox, double oy)
{
    Line l;
    l.angle = angleDeg * M_PI / 180.0;
    l.base = OdGePoint2d(bx, by);
    l.offset = OdGePoint2d(ox, oy);
    return l;
}
} // namespace

TEST(HatchPatternFiller, SweepGivesTheSegmentsOfTestingEveryEdge)
{
    const std::vector<Line> ansi31 = {family(45, 0, 0, -0.7, 0.7)};
    const std::vector<Line> brick = {family(0, 0, 0, 0, 1), family(90, 0, 0, -1, 1)};
    // Offsets whose normal part is negative: the lines run the other way across the area.
    const std::vector<Line> backwards = {family(0, 0, 0.25, 0.3, -0.5), family(135, 0.1, 0, 0.5, 0.2)};
    const std::vector<Line> cross = {family(30, 0.2, 0.1, 0, 0.37), family(120, 0, 0, 0.21, 0.4),
                                     family(90, 0.05, 0, 0.5, 0)};
    struct Case
    {
        const char* name;
        Loops loops;
    };
    const Case cases[] = {
        {"square with a hole", {rect(0, 0, 10, 10), rect(4, 4, 6, 6)}},
        {"islands in holes", {rect(0, 0, 12, 12), rect(2, 2, 10, 10), rect(4, 4, 8, 8), rect(5, 5, 7, 7)}},
        // Edges on the lines (y = 0, 1, ... and the 45 degree diagonals through whole
        // numbers) and vertices on them: each counts once.
        {"edges along the lines", {rect(0, 0, 4, 3), {OdGePoint2d(5, 0), OdGePoint2d(8, 3), OdGePoint2d(5, 3)}}},
        {"loops touching at a vertex and along an edge",
         {rect(0, 0, 2, 2), rect(2, 2, 4, 4), rect(4, 0, 6, 2), rect(0, 2, 2, 3)}},
        {"collinear and repeated vertices",
         {{OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 0), OdGePoint2d(5, 0), OdGePoint2d(5, 5),
           OdGePoint2d(5, 2.5), OdGePoint2d(5, 5), OdGePoint2d(0, 5)}}},
        {"degenerate loops", {rect(0, 0, 6, 6), {}, {OdGePoint2d(1, 1)}, {OdGePoint2d(2, 2), OdGePoint2d(4, 4)},
                              rect(3, 3, 3, 5)}},
        {"star and a many-sided hole", {ring(0, 0, 10, 40, true), ring(0.3, -0.2, 2.5, 257, false)}},
        {"overlapping loops", {ring(0, 0, 5, 64, false), ring(3, 1, 5, 63, false), rect(-2, -2, 1, 1)}},
        {"far from the origin", {rect(1e6, 2e6, 1e6 + 7.3, 2e6 + 5.1), ring(1e6 + 3, 2e6 + 2.5, 1.2, 33, false)}},
    };
    for (const Case& c : cases)
        for (const auto* pattern : {&ansi31, &brick, &backwards, &cross})
        {
            Segments expected, got;
            ASSERT_TRUE(referenceFill(c.loops, *pattern, expected)) << c.name;
            ASSERT_TRUE(CKvHatchPatternFiller::Fill(c.loops, *pattern, got)) << c.name;
            ASSERT_EQ(got.size(), expected.size()) << c.name;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(sameBits(got[i].from.x, expected[i].from.x) && sameBits(got[i].from.y, expected[i].from.y) &&
                            sameBits(got[i].to.x, expected[i].to.x) && sameBits(got[i].to.y, expected[i].to.y))
                    << c.name << ", segment " << i;
        }
}
