/*
 * Clips polylines and polygons against a closed outline, judging by x and y alone while cut points
 * get their z by interpolation along the segment. SetOutline comes first: it derives the bounding
 * box, winding and rectangle flag the other methods read. Polylines are cut at the outline's edges
 * and their parts kept by a midpoint test with Contains, while polygons are trimmed by one edge's
 * half-plane after another.
 */
#include "KvOutlineClipper.h"

#include <algorithm>
#include <cmath>

void CKvOutlineClipper::SetOutline(const std::vector<OdGePoint2d>& outline)
{
    m_outline = outline;
    m_rectangle = false;
    if (m_outline.size() < 3)
    {
        m_outline.clear();
        return;
    }
    double area = 0.0;
    m_x0 = m_y0 = 1e300;
    m_x1 = m_y1 = -1e300;
    for (size_t i = 0; i < m_outline.size(); ++i)
    {
        const OdGePoint2d& a = m_outline[i];
        const OdGePoint2d& b = m_outline[(i + 1) % m_outline.size()];
        // Sums to twice the signed area: the square (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0
        // = 8, positive for counter-clockwise.
        area += a.x * b.y - b.x * a.y;
        m_x0 = std::min(m_x0, a.x);
        m_y0 = std::min(m_y0, a.y);
        m_x1 = std::max(m_x1, a.x);
        m_y1 = std::max(m_y1, a.y);
    }
    m_counterClockwise = area >= 0.0;
    if (m_outline.size() == 4)
    {
        m_rectangle = true;
        for (const OdGePoint2d& p : m_outline)
            m_rectangle = m_rectangle && (p.x == m_x0 || p.x == m_x1) && (p.y == m_y0 || p.y == m_y1);
    }
}

bool CKvOutlineClipper::Contains(double x, double y) const
{
    if (x < m_x0 || x > m_x1 || y < m_y0 || y > m_y1)
        return false;
    if (m_rectangle)
        return true;
    bool inside = false;
    for (size_t i = 0, j = m_outline.size() - 1; i < m_outline.size(); j = i++)
    {
        const OdGePoint2d& a = m_outline[i];
        const OdGePoint2d& b = m_outline[j];
        // Counts the edges crossed by a ray towards +x. The strict test on one side only counts a
        // shared vertex once and passes over horizontal edges, so the division never meets a zero
        // b.y - a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool CKvOutlineClipper::BoxInside(double x0, double y0, double x1, double y1) const
{
    // False for an outline that is no rectangle means undecided, not outside.
    return m_rectangle && x0 >= m_x0 && x1 <= m_x1 && y0 >= m_y0 && y1 <= m_y1;
}

void CKvOutlineClipper::ClipPolyline(const OdGePoint3d* points, int n,
                                     std::vector<std::vector<OdGePoint3d>>& pieces) const
{
    pieces.clear();
    std::vector<OdGePoint3d> piece;
    auto finish = [&]
    {
        if (piece.size() > 1)
            pieces.push_back(piece);
        piece.clear();
    };
    std::vector<double> cuts;
    for (int i = 1; i < n; ++i)
    {
        const OdGePoint3d& a = points[i - 1];
        const OdGePoint3d& b = points[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        cuts.assign({0.0, 1.0});
        for (size_t k = 0; k < m_outline.size(); ++k)
        {
            const OdGePoint2d& c = m_outline[k];
            const OdGePoint2d& d = m_outline[(k + 1) % m_outline.size()];
            const double ex = d.x - c.x, ey = d.y - c.y;
            const double denominator = dx * ey - dy * ex;
            if (denominator == 0.0)
                continue; // parallel
            const double t = ((c.x - a.x) * ey - (c.y - a.y) * ex) / denominator;
            const double u = ((c.x - a.x) * dy - (c.y - a.y) * dx) / denominator;
            // Both ends of an edge count, so a crossing at a vertex may be cut twice; the empty
            // interval is skipped below.
            if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0)
                cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k)
        {
            const double t0 = cuts[k - 1], t1 = cuts[k];
            if (t1 <= t0)
                continue;
            // No edge crosses between neighbouring cuts, so the midpoint decides for the whole
            // interval. From (-1,1) to (3,1) over the square 0..2 the cuts are 0, 0.25, 0.75, 1,
            // and only the middle part stays.
            const double tm = (t0 + t1) / 2.0;
            const OdGePoint3d from = a + (b - a) * t0;
            const OdGePoint3d to = a + (b - a) * t1;
            if (Contains(a.x + dx * tm, a.y + dy * tm))
            {
                // An open piece already ends at this point, so a run goes on across input
                // vertices.
                if (piece.empty())
                    piece.push_back(from);
                piece.push_back(to);
            }
            else
                finish();
        }
    }
    finish();
}

void CKvOutlineClipper::ClipPolygon(const OdGePoint3d* points, int n, std::vector<OdGePoint3d>& out) const
{
    out.assign(points, points + n);
    std::vector<OdGePoint3d> in;
    // Makes the inner side of an edge positive for either winding.
    const double sign = m_counterClockwise ? 1.0 : -1.0;
    for (size_t k = 0; k < m_outline.size() && !out.empty(); ++k)
    {
        const OdGePoint2d& c = m_outline[k];
        const OdGePoint2d& d = m_outline[(k + 1) % m_outline.size()];
        auto side = [&](const OdGePoint3d& p) { return sign * ((d.x - c.x) * (p.y - c.y) - (d.y - c.y) * (p.x - c.x)); };
        in.swap(out);
        out.clear();
        for (size_t i = 0; i < in.size(); ++i)
        {
            const OdGePoint3d& p = in[i];
            const OdGePoint3d& q = in[(i + 1) % in.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0.0)
                out.push_back(p);
            // With sp = 3 and sq = -1 the crossing lies at 3 / 4 of the way from p to q.
            if ((sp >= 0.0) != (sq >= 0.0))
                out.push_back(p + (q - p) * (sp / (sp - sq)));
        }
    }
}
