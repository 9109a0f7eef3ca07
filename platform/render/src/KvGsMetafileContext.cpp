#include "KvGsMetafileContext.h"

#include "KvVectorizer.h"
#include "KvView.h"
#include "KvViewImpl.h"

#include "Gi/GiDrawable.h"

#include <cmath>

namespace
{
double cross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool inTriangle(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c)
{
    const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
} // namespace

CKvGsMetafileContext::CKvGsMetafileContext(bool recordVisiblePoints) : m_recordVisible(recordVisiblePoints) {}

CKvGsMetafileContext::~CKvGsMetafileContext() = default;

void CKvGsMetafileContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    m_drawInfo = drawInfo;
    SetMatrixDrawInfo(&m_drawInfo);
    UpdateModelToOutputMatrix();
    SetTraitsPalette(m_drawInfo.GetPalette());
    // Lineweights are millimetres: the output scale comes from the draw information, or
    // else from the device's pixels per millimetre.
    SetLineweightScale(m_drawInfo.HasFlag(CKvViewDrawInfo::kPrintLineweights), m_drawInfo.GetPixelsPerMM());
    m_traitsApplied = false;
    m_updating = true;
}

void CKvGsMetafileContext::EndUpdate()
{
    m_updating = false;
}

void CKvGsMetafileContext::ApplyTraits(const CKvDrawTraits& traits)
{
    if (SetTraits(traits) || !m_traitsApplied)
    {
        m_traitsApplied = true;
        InvalidateContextTraits();
        OnTraitsModified();
    }
}

void CKvGsMetafileContext::DrawObject(const OdGiDrawable* pDrawable)
{
    CKvVectorizer vectorizer(*this, GetWorldToOutputMatrix(),
                             m_drawInfo.HasFlag(CKvViewDrawInfo::kPlotGeneration));
    vectorizer.Draw(pDrawable);
}

void CKvGsMetafileContext::DrawView(volatile bool* abortFlag, KvProgressorUtils::Progressor* progressor)
{
    CKvViewImpl* view = dynamic_cast<CKvViewImpl*>(m_drawInfo.GetView());
    if (!view)
        return;
    CKvVectorizer vectorizer(*this, GetWorldToOutputMatrix(),
                             m_drawInfo.HasFlag(CKvViewDrawInfo::kPlotGeneration));
    vectorizer.SetAbort(abortFlag, progressor);
    const OdArray<OdGiDrawablePtr> drawables = view->drawables();
    for (const OdGiDrawablePtr& d : drawables)
        vectorizer.Draw(d.get());
}

void CKvGsMetafileContext::polylineOut(OdInt32, const OdGePoint3d*) {}

void CKvGsMetafileContext::polylineOut(OdInt32 numPoints, const OdInt32* vertexIndexList)
{
    if (numPoints <= 0)
        return;
    std::vector<OdGePoint3d> pts(numPoints);
    for (OdInt32 i = 0; i < numPoints; ++i)
        pts[i] = m_vertices[vertexIndexList[i]];
    polylineOut(numPoints, pts.data());
}

void CKvGsMetafileContext::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList,
                                      const OdGeVector3d* pNormal)
{
    if (numPoints < 3)
        return;
    // Ear clipping in the output plane; the vertex list holds the polygon's points.
    m_vertices.assign(vertexList, vertexList + numPoints);
    m_indices.resize(numPoints);
    double area = 0.0;
    for (OdInt32 i = 0; i < numPoints; ++i)
    {
        m_indices[i] = i;
        const OdGePoint3d& a = vertexList[i];
        const OdGePoint3d& b = vertexList[(i + 1) % numPoints];
        area += a.x * b.y - b.x * a.y;
    }
    const double orientation = area >= 0 ? 1.0 : -1.0;
    std::vector<OdInt32> ring(m_indices);
    int guard = 0;
    while (ring.size() > 3 && guard < 4 * numPoints)
    {
        bool clipped = false;
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OdInt32 ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            const OdGePoint3d &a = m_vertices[ia], &b = m_vertices[ib], &c = m_vertices[ic];
            if (cross(a, b, c) * orientation <= 0)
                continue; // reflex or flat
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k)
            {
                const OdInt32 ik = ring[k];
                if (ik != ia && ik != ib && ik != ic && inTriangle(m_vertices[ik], a, b, c))
                    empty = false;
            }
            if (!empty)
                continue;
            const OdInt32 tri[3] = {ia, ib, ic};
            triangleOut(tri, pNormal);
            ring.erase(ring.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped)
        {
            // Not simple (or all flat): a fan finishes it.
            for (size_t i = 1; i + 1 < ring.size(); ++i)
            {
                const OdInt32 tri[3] = {ring[0], ring[i], ring[i + 1]};
                triangleOut(tri, pNormal);
            }
            return;
        }
        ++guard;
    }
    if (ring.size() == 3)
    {
        const OdInt32 tri[3] = {ring[0], ring[1], ring[2]};
        triangleOut(tri, pNormal);
    }
}

void CKvGsMetafileContext::triangleOut(const OdInt32*, const OdGeVector3d*) {}

void CKvGsMetafileContext::shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList)
{
    // Without an even-odd fill of its own, every loop is filled on its own.
    for (OdInt32 l = 0; l < numLoops; ++l)
    {
        polygonOut(counts[l], vertexList);
        vertexList += counts[l];
    }
}

void CKvGsMetafileContext::textOut(const CKvTextRun& text)
{
    StrokeText(text, [this](int n, const OdGePoint3d* p) { polylineOut(n, p); });
}
