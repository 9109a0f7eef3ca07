#pragma once

#include "KvGsMetafileContext.h"

#include "Ge/GeExtents3d.h"

#include <vector>

// A draw context that keeps only the box of what reaches it, for the extents pass of the
// view protocol. Text comes as the corners of its glyphs' hulls, the same box as every point
// of their strokes and outlines, or not at all when the box of those corners lies inside the
// box so far. While a collector is set, points go into it instead of the
// box: the vectoriser gathers a block's points in the block's own coordinates that way.
class CKvExtentsContext : public CKvGsMetafileContext
{
public:
    CKvExtentsContext();

    void polylineOut(OdInt32 n, const OdGePoint3d* points) override { AddPoints(n, points); }
    void polygonOut(OdInt32 n, const OdGePoint3d* points, const OdGeVector3d*) override
    {
        AddPoints(n, points);
    }
    void shellOut(OdInt32 loops, const OdInt32* counts, const OdGePoint3d* points) override;
    void textOut(const CKvTextRun& text) override;

    void AddPoints(OdInt32 n, const OdGePoint3d* points)
    {
        if (m_collector)
            m_collector->insert(m_collector->end(), points, points + n);
        else
            for (OdInt32 i = 0; i < n; ++i)
                m_box.addPoint(points[i]);
    }
    // Whether the box so far holds the box from lo to hi, so that nothing inside it can
    // change the box; false while collecting.
    bool Covers(const OdGePoint3d& lo, const OdGePoint3d& hi) const;

    // Points go into the collector while it is set (null: into the box); returns the one
    // set before.
    std::vector<OdGePoint3d>* SetCollector(std::vector<OdGePoint3d>* collector)
    {
        std::vector<OdGePoint3d>* before = m_collector;
        m_collector = collector;
        return before;
    }
    bool IsCollecting() const { return m_collector != nullptr; }

    const OdGeExtents3d& Box() const { return m_box; }

private:
    OdGeExtents3d m_box;
    std::vector<OdGePoint3d>* m_collector = nullptr;
    std::vector<OdGePoint2d> m_glyphPoints; // scratch of textOut, in text units
    std::vector<OdGePoint3d> m_textPoints;  // the same in output coordinates
};
