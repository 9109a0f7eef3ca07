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

// A boundary edge seen across one family of lines: its ends' distances from the family's base
// line along the normal.
struct Edge
{
    double sa, sb;
    const OdGePoint2d* a;
    const OdGePoint2d* b;
};

// Where the line at distance s crosses the edge, along the line from origin, when it does.
// The edge counts when one end lies below s and the other does not, so that a vertex on the
// line counts once.
inline bool crossing(const Edge& e, double s, const OdGePoint2d& origin, double dx, double dy, double& hit)
{
    const double sa = e.sa - s, sb = e.sb - s;
    if ((sa < 0.0) == (sb < 0.0))
        return false;
    const double u = sa / (sa - sb);
    const OdGePoint2d& a = *e.a;
    const OdGePoint2d& b = *e.b;
    const OdGePoint2d p(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
    hit = (p.x - origin.x) * dx + (p.y - origin.y) * dy;
    return true;
}
// The filler's buffers, the thread's own and kept from hatch to hatch.
struct FillScratch
{
    std::vector<double> hits;
    std::vector<double> across; // each vertex's distance, loop after loop
    std::vector<Edge> edges, everywhere;
    std::vector<std::pair<size_t, size_t>> spans; // of each edge, lines counted from k0
    std::vector<size_t> first;                    // of each line, into filed
    std::vector<size_t> filed;
    std::vector<size_t> next; // of each line, the next free place in filed

    // What a hatch of very many lines or edges took is given back after it rather than
    // kept for the thread's life.
    void trim()
    {
        const size_t kKept = size_t(1) << 16;
        if (first.capacity() > kKept || filed.capacity() > kKept || across.capacity() > kKept ||
            edges.capacity() > kKept || hits.capacity() > kKept)
            *this = FillScratch();
    }
};

// Out of line, so that the loops hold a plain pointer rather than look the thread's storage
// up on every use.
__attribute__((noinline)) FillScratch& fillScratch()
{
    static thread_local FillScratch scratch;
    return scratch;
}
} // namespace

bool CKvHatchPatternFiller::Fill(const std::vector<std::vector<OdGePoint2d>>& loops, const std::vector<Line>& pattern,
                                 std::vector<Segment>& out)
{
    const size_t start = out.size();
    // Each edge is filed under the lines of the family it may cross (from its ends'
    // distances, one line wider either side for rounding), so that a line meets only those;
    // whether it crosses is decided by the same test as if every edge were tried. Edges with
    // an end beyond any number are tried on every line.
    FillScratch& scratch = fillScratch();
    struct Trim
    {
        FillScratch& s;
        ~Trim() { s.trim(); }
    } trim{scratch};
    std::vector<double>& hits = scratch.hits;
    std::vector<double>& across = scratch.across;
    std::vector<Edge>& edges = scratch.edges;
    std::vector<Edge>& everywhere = scratch.everywhere;
    std::vector<std::pair<size_t, size_t>>& spans = scratch.spans;
    std::vector<size_t>& first = scratch.first;
    std::vector<size_t>& filed = scratch.filed;
    std::vector<size_t>& next = scratch.next;
    for (const Line& line : pattern)
    {
        const double dx = std::cos(line.angle), dy = std::sin(line.angle);
        // Across the lines (the normal) and along them.
        const double nx = -dy, ny = dx;
        const double spacing = line.offset.x * nx + line.offset.y * ny;
        if (!std::isfinite(spacing) || std::fabs(spacing) < 1e-12 || !std::isfinite(line.angle))
            return out.resize(start), false;
        // Each vertex's distance from the base line across the lines.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        across.clear();
        for (const std::vector<OdGePoint2d>& loop : loops)
            for (const OdGePoint2d& p : loop)
            {
                const double s = (p.x - line.base.x) * nx + (p.y - line.base.y) * ny;
                across.push_back(s);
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

        const size_t lines = size_t(k1 - k0) + 1;
        edges.clear();
        everywhere.clear();
        spans.clear();
        first.assign(lines + 1, 0);
        const double perSpacing = 1.0 / spacing;
        size_t vertex = 0; // of the loop's first vertex in across
        for (const std::vector<OdGePoint2d>& loop : loops)
        {
            const size_t n = loop.size();
            for (size_t i = 0; i < n; ++i)
            {
                const size_t j = i + 1 < n ? i + 1 : 0;
                Edge e;
                e.sa = across[vertex + i];
                e.sb = across[vertex + j];
                e.a = &loop[i];
                e.b = &loop[j];
                // Only where the edge is filed comes from these, one line wider either side.
                const double qa = e.sa * perSpacing, qb = e.sb * perSpacing;
                if (!std::isfinite(qa) || !std::isfinite(qb))
                {
                    everywhere.push_back(e);
                    continue;
                }
                const double from = std::max(std::floor(std::min(qa, qb)), k0) - k0;
                const double to = std::min(std::ceil(std::max(qa, qb)), k1) - k0;
                if (from > to)
                    continue;
                edges.push_back(e);
                spans.emplace_back(size_t(from), size_t(to));
                for (size_t l = size_t(from); l <= size_t(to); ++l)
                    ++first[l + 1];
            }
            vertex += n;
        }
        for (size_t l = 0; l < lines; ++l)
            first[l + 1] += first[l];
        filed.resize(first[lines]);
        next.assign(first.begin(), first.end() - 1);
        for (size_t e = 0; e < edges.size(); ++e)
            for (size_t l = spans[e].first; l <= spans[e].second; ++l)
                filed[next[l]++] = e;
        for (size_t l = 0; l < lines; ++l)
        {
            const double k = k0 + double(l);
            // The k-th line of the family: its pattern starts at this point.
            const OdGePoint2d origin(line.base.x + line.offset.x * k, line.base.y + line.offset.y * k);
            const double s = spacing * k;
            hits.clear();
            double hit;
            for (size_t i = first[l]; i < first[l + 1]; ++i)
                if (crossing(edges[filed[i]], s, origin, dx, dy, hit))
                    hits.push_back(hit);
            for (const Edge& e : everywhere)
                if (crossing(e, s, origin, dx, dy, hit))
                    hits.push_back(hit);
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
