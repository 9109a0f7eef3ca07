#include "KvHatchPatternFiller.h"

#include <algorithm>
#include <cmath>

namespace
{
// Appends the dashed pieces of the span [t0, t1] along a line whose pattern starts at t = 0.
void dash(const OdGePoint2d& origin, double dx, double dy, double t0, double t1, const std::vector<double>& dashes,
          double period, std::vector<CKvHatchPatternFiller::Segment>& out)
{
    auto at = [&](double t) { return OdGePoint2d(origin.x + dx * t, origin.y + dy * t); };
    if (dashes.empty() || !(period > 0.0))
    {
        out.push_back({at(t0), at(t1)});
        return;
    }
    // The start of the pattern's repeat at or before t0.
    double t = std::floor(t0 / period) * period;
    while (t < t1)
    {
        for (double d : dashes)
        {
            const double len = std::fabs(d);
            if (d >= 0.0)
            {
                const double a = std::max(t, t0), b = std::min(t + len, t1);
                if (d == 0.0 && t >= t0 && t <= t1)
                    out.push_back({at(t), at(t)});
                else if (b > a)
                    out.push_back({at(a), at(b)});
            }
            t += len;
            if (t >= t1)
                break;
        }
    }
}
} // namespace

bool CKvHatchPatternFiller::Fill(const std::vector<std::vector<OdGePoint2d>>& loops, const std::vector<Line>& pattern,
                                 std::vector<Segment>& out)
{
    const size_t start = out.size();
    std::vector<double> hits;
    for (const Line& line : pattern)
    {
        const double dx = std::cos(line.angle), dy = std::sin(line.angle);
        // Across the lines (the normal) and along them.
        const double nx = -dy, ny = dx;
        const double spacing = line.offset.x * nx + line.offset.y * ny;
        if (!std::isfinite(spacing) || std::fabs(spacing) < 1e-12 || !std::isfinite(line.angle))
            return out.resize(start), false;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const std::vector<OdGePoint2d>& loop : loops)
            for (const OdGePoint2d& p : loop)
            {
                const double s = (p.x - line.base.x) * nx + (p.y - line.base.y) * ny;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
        if (!(hi >= lo))
            continue;
        double k0 = std::ceil(lo / spacing), k1 = std::floor(hi / spacing);
        if (k0 > k1)
            std::swap(k0, k1);
        if (k1 - k0 > double(kMaxSegments))
            return out.resize(start), false;
        double period = 0.0;
        for (double d : line.dashes)
            period += std::fabs(d);
        for (double k = k0; k <= k1; ++k)
        {
            // The k-th line of the family: its pattern starts at this point.
            const OdGePoint2d origin(line.base.x + line.offset.x * k, line.base.y + line.offset.y * k);
            const double s = spacing * k;
            hits.clear();
            for (const std::vector<OdGePoint2d>& loop : loops)
                for (size_t i = 0, n = loop.size(); i < n; ++i)
                {
                    const OdGePoint2d& a = loop[i];
                    const OdGePoint2d& b = loop[(i + 1) % n];
                    const double sa = (a.x - line.base.x) * nx + (a.y - line.base.y) * ny - s;
                    const double sb = (b.x - line.base.x) * nx + (b.y - line.base.y) * ny - s;
                    // Half-open crossing test, so that a vertex on the line counts once.
                    if ((sa < 0.0) == (sb < 0.0))
                        continue;
                    const double u = sa / (sa - sb);
                    const OdGePoint2d p(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
                    hits.push_back((p.x - origin.x) * dx + (p.y - origin.y) * dy);
                }
            std::sort(hits.begin(), hits.end());
            for (size_t i = 0; i + 1 < hits.size(); i += 2)
            {
                if (period > 0.0 && (hits[i + 1] - hits[i]) / period > double(kMaxSegments))
                    return out.resize(start), false;
                dash(origin, dx, dy, hits[i], hits[i + 1], line.dashes, period, out);
            }
            if (out.size() - start > kMaxSegments)
                return out.resize(start), false;
        }
    }
    return true;
}
