/*
 * Takes the points of shells and text into an extents box instead of painting them. Text is
 * reduced to the hull corners of its glyphs, and a run that cannot enlarge the box is dropped
 * before those corners are mapped one by one.
 */
#include "KvExtentsContext.h"

#include <algorithm>

CKvExtentsContext::CKvExtentsContext()
{
    SetDisableSmallObjectsAsPoints(true);
}

void CKvExtentsContext::shellOut(OdInt32 loops, const OdInt32* counts, const OdGePoint3d* points)
{
    // The loops lie end to end in one array: with counts 4 and 3, the second starts at points[4].
    for (OdInt32 l = 0; l < loops; ++l)
    {
        AddPoints(counts[l], points);
        points += counts[l];
    }
}

void CKvExtentsContext::textOut(const CKvTextRun& text)
{
    // A hull's image is the box of the points' images under an affine map only.
    const OdGeMatrix3d& m = text.textToOutput;
    if (m(3, 0) != 0.0 || m(3, 1) != 0.0 || m(3, 2) != 0.0 || m(3, 3) != 1.0)
    {
        CKvGsMetafileContext::textOut(text);
        return;
    }
    m_glyphPoints.clear();
    TextHullPoints(text, m_glyphPoints);
    if (m_glyphPoints.empty())
        return;
    auto map = [&m](double x, double y)
    {
        // Text points have z = 0, so the matrix's third column drops out.
        return OdGePoint3d(m(0, 0) * x + m(0, 1) * y + m(0, 3), m(1, 0) * x + m(1, 1) * y + m(1, 3),
                           m(2, 0) * x + m(2, 1) * y + m(2, 3));
    };
    // With a collector set Covers answers false, so this test would be wasted work.
    if (!m_collector)
    {
        // The corners' box in text units, mapped, holds every corner mapped.
        double x0 = m_glyphPoints[0].x, y0 = m_glyphPoints[0].y, x1 = x0, y1 = y0;
        for (const OdGePoint2d& p : m_glyphPoints)
        {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // All four corners are needed, since under a rotation any of them may be an extreme.
        OdGeExtents3d mapped;
        mapped.addPoint(map(x0, y0));
        mapped.addPoint(map(x1, y0));
        mapped.addPoint(map(x0, y1));
        mapped.addPoint(map(x1, y1));
        if (Covers(mapped.minPoint(), mapped.maxPoint()))
            return;
    }
    m_textPoints.resize(m_glyphPoints.size());
    for (size_t i = 0; i < m_glyphPoints.size(); ++i)
        m_textPoints[i] = map(m_glyphPoints[i].x, m_glyphPoints[i].y);
    AddPoints(OdInt32(m_textPoints.size()), m_textPoints.data());
}

bool CKvExtentsContext::Covers(const OdGePoint3d& lo, const OdGePoint3d& hi) const
{
    // An invalid box covers nothing yet, so the first points still get in.
    if (m_collector || !m_box.isValidExtents())
        return false;
    const OdGePoint3d& a = m_box.minPoint();
    const OdGePoint3d& b = m_box.maxPoint();
    return lo.x >= a.x && lo.y >= a.y && lo.z >= a.z && hi.x <= b.x && hi.y <= b.y && hi.z <= b.z;
}
