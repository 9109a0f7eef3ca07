#include "KvExtentsContext.h"

CKvExtentsContext::CKvExtentsContext()
{
    SetDisableSmallObjectsAsPoints(true);
}

void CKvExtentsContext::shellOut(OdInt32 loops, const OdInt32* counts, const OdGePoint3d* points)
{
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
    AddPoints(OdInt32(m_glyphPoints.size()), m_glyphPoints.data());
}

bool CKvExtentsContext::Covers(const OdGePoint3d& lo, const OdGePoint3d& hi) const
{
    if (m_collector || !m_box.isValidExtents())
        return false;
    const OdGePoint3d& a = m_box.minPoint();
    const OdGePoint3d& b = m_box.maxPoint();
    return lo.x >= a.x && lo.y >= a.y && lo.z >= a.z && hi.x <= b.x && hi.y <= b.y && hi.z <= b.z;
}
