/*
 * Draws a view or a single drawable through a vectoriser, and breaks the shapes that come back
 * into simpler ones. BeginUpdate has to come first, as it sets the matrices, lineweight scale and
 * viewport clip for the drawing. Curves are flattened to polylines, shells are joined into one
 * polygon, and polygons are cut into triangles. The polyline and triangle outputs at the end of
 * these paths do nothing here, so a derived context overrides the level it can draw itself.
 */
#include "KvGsMetafileContext.h"

#include "KvVectorizer.h"
#include "KvView.h"
#include "KvViewImpl.h"

#include "EdCancel.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbViewport.h"
#include "Gi/GiDrawable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Twice the signed area of the triangle abc in x and y, positive when it runs counter-clockwise:
// (0,0), (1,0), (0,1) gives 1.
double cross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Works for either winding. A zero counts as neither sign, so a point on an edge is inside.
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
    // The order matters: the matrix code is given a pointer to the member copy, not to the
    // caller's object, and setUpViewport below needs the finished world-to-output matrix.
    m_drawInfo = drawInfo;
    SetMatrixDrawInfo(&m_drawInfo);
    UpdateModelToOutputMatrix();
    SetTraitsPalette(m_drawInfo.GetPalette());
    // Lineweights are millimetres: the output scale comes from the draw information, or
    // else from the device's pixels per millimetre.
    SetLineweightScale(m_drawInfo.HasFlag(CKvViewDrawInfo::kPrintLineweights), m_drawInfo.GetPixelsPerMM());
    setUpViewport();
    // Makes the first ApplyTraits of the update notify the derived context even if the traits
    // equal those left from the update before.
    m_traitsApplied = false;
    m_updating = true;
}

namespace
{
// The outline of a viewport's clip entity in paper-space units; empty for other kinds.
std::vector<OdGePoint2d> clipEntityOutline(const OdDbObjectId& entityId)
{
    std::vector<OdGePoint2d> outline;
    const OdDbObjectPtr entity = entityId.openObject();
    if (const OdDbCircle* circle = dynamic_cast<const OdDbCircle*>(entity.get()))
    {
        // The corners lie on the circle, so the chords stay inside it by at most about 0.00008 of
        // the radius.
        const int segments = 256;
        const OdGePoint3d c = circle->center();
        for (int i = 0; i < segments; ++i)
        {
            const double a = 2.0 * M_PI * i / segments;
            outline.emplace_back(c.x + circle->radius() * std::cos(a), c.y + circle->radius() * std::sin(a));
        }
    }
    else if (const OdDbPolyline* polyline = dynamic_cast<const OdDbPolyline*>(entity.get()))
    {
        for (unsigned int i = 0; i < polyline->numVerts(); ++i)
        {
            OdGePoint2d p;
            polyline->getPointAt(i, p);
            outline.push_back(p);
        }
    }
    return outline;
}
} // namespace

void CKvGsMetafileContext::setUpViewport()
{
    // Everything is reset before the early returns, so that a view without a usable viewport keeps
    // no clip, frozen layers or scale from the update before.
    m_viewportClip.Clear();
    m_frozenInView.clear();
    m_linetypeViewScale = 1.0;
    CKvView* view = m_drawInfo.GetView();
    if (!view || view->IsPaperSpaceOverall() || view->IsOverall())
        return;
    const OdDbViewportPtr viewport = OdDbViewport::cast(view->viewportObjectId().openObject());
    // Width and height are divisors below. The negated comparisons turn away NaN as well as zero.
    if (viewport.isNull() || !(viewport->width() > 0.0) || !(viewport->height() > 0.0))
        return;
    viewport->getFrozenLayerList(m_frozenInView);
    // Model units per paper unit: a view height of 500 shown on a paper height of 100 gives 5.
    if (viewport->database() && viewport->database()->getPSLTSCALE() && viewport->viewHeight() > 0.0)
        m_linetypeViewScale = viewport->viewHeight() / viewport->height();

    // Paper-space points reach the view's screen rectangle by the viewport's own placement,
    // and the output from the screen as the view's model points do.
    OdGsDCRectDouble screen;
    view->getViewport(screen);
    const OdGePoint3d centre = viewport->centerPoint();
    const double w = viewport->width(), h = viewport->height();
    // Read from the right: the viewport's lower left corner goes to the origin, its size is
    // stretched to the screen rectangle, and the result moves to the rectangle's corner. For a
    // viewport centred at (100, 50), 40 wide and 20 high, on a screen from (0, 0) to (800, 400),
    // paper point (120, 60) becomes (40, 20) and then (800, 400).
    const OdGeMatrix3d paperToScreen =
        OdGeMatrix3d::translation(OdGeVector3d(screen.m_min.x, screen.m_min.y, 0.0)) *
        OdGeMatrix3d::scaling(OdGeVector3d((screen.m_max.x - screen.m_min.x) / w,
                                           (screen.m_max.y - screen.m_min.y) / h, 1.0)) *
        OdGeMatrix3d::translation(OdGeVector3d(w / 2.0 - centre.x, h / 2.0 - centre.y, 0.0));
    // Only x and y matter: depth is kept as it is, so that a flattening projection inverts.
    OdGeMatrix3d worldToScreen = view->getEyeToScreenMatrix() * view->viewingMatrix();
    // The third row and column become those of the identity. A screen point with z = 0 then goes
    // back to the world point with z = 0 that appears there, which the real world-to-output matrix
    // can carry on.
    for (int k = 0; k < 4; ++k)
        worldToScreen.entry[2][k] = worldToScreen.entry[k][2] = k == 2 ? 1.0 : 0.0;
    OdGeMatrix3d screenToWorld;
    if (!worldToScreen.inverse(screenToWorld, 1e-300))
        return;
    const OdGeMatrix3d paperToOutput = GetWorldToOutputMatrix() * screenToWorld * paperToScreen;

    std::vector<OdGePoint2d> outline;
    if (viewport->isNonRectClipOn())
        outline = clipEntityOutline(viewport->nonRectClipEntityId());
    // The viewport's rectangle serves when there is no clip entity, and also when its kind gave no
    // outline.
    if (outline.size() < 3)
        outline = {OdGePoint2d(centre.x - w / 2, centre.y - h / 2), OdGePoint2d(centre.x + w / 2, centre.y - h / 2),
                   OdGePoint2d(centre.x + w / 2, centre.y + h / 2), OdGePoint2d(centre.x - w / 2, centre.y + h / 2)};
    for (OdGePoint2d& p : outline)
    {
        const OdGePoint3d q = paperToOutput * OdGePoint3d(p.x, p.y, 0.0);
        p.set(q.x, q.y);
    }
    m_viewportClip.SetOutline(outline);
}

bool CKvGsMetafileContext::IsLayerFrozenInView(const OdDbObjectId& layerId) const
{
    return !m_frozenInView.isEmpty() &&
           std::find(m_frozenInView.begin(), m_frozenInView.end(), layerId) != m_frozenInView.end();
}

void CKvGsMetafileContext::EndUpdate()
{
    m_updating = false;
}

void CKvGsMetafileContext::ApplyTraits(const CKvDrawTraits& traits)
{
    // SetTraits stands first so that it runs in each call, even when the flag alone would bring
    // the notification.
    if (SetTraits(traits) || !m_traitsApplied)
    {
        m_traitsApplied = true;
        InvalidateContextTraits();
        OnTraitsModified();
    }
}

void CKvGsMetafileContext::DrawObject(const OdGiDrawable* pDrawable)
{
    // The exception leaves the whole drawing call at once, so callers have to expect it.
    if (CheckRegenAbort())
        throw OdEdCancel();
    kv_draw(pDrawable);
}

void CKvGsMetafileContext::kv_draw(const OdGiDrawable* pDrawable)
{
    CKvVectorizer vectorizer(*this, GetWorldToOutputMatrix(),
                             m_drawInfo.HasFlag(CKvViewDrawInfo::kPlotGeneration));
    // There is no abort flag here, only the progressor; DrawView passes on both from its caller.
    vectorizer.SetAbort(nullptr, m_drawProgressor);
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
    // The local array holds smart pointers, which keep the drawables alive while they are drawn.
    const OdArray<OdGiDrawablePtr> drawables = view->drawables();
    for (const OdGiDrawablePtr& d : drawables)
        vectorizer.Draw(d.get());
}

void CKvGsMetafileContext::polylineOut(OdInt32, const OdGePoint3d*) {}

void CKvCurvePath::flatten(double deviation, std::vector<OdGePoint3d>& pts) const
{
    pts.clear();
    if (isEmpty())
        return;
    pts.push_back(points[0]);
    // Index of the first point not yet used. A line takes one point and a cubic three, each
    // starting from the point before, so the path needs 1 + lines + 3 * cubics points.
    size_t at = 1;
    for (bool isCubic : cubic)
    {
        if (!isCubic)
        {
            pts.push_back(points[at++]);
            continue;
        }
        const OdGePoint3d& p0 = points[at - 1];
        const OdGePoint3d& p1 = points[at];
        const OdGePoint3d& p2 = points[at + 1];
        const OdGePoint3d& p3 = points[at + 2];
        at += 3;
        // n equal steps keep the chords within 3/4 of the larger second difference of the
        // control points over n squared.
        const double bend = std::max((p0.asVector() - p1.asVector() * 2.0 + p2.asVector()).length(),
                                     (p1.asVector() - p2.asVector() * 2.0 + p3.asVector()).length());
        // A bend of 12 with a deviation of 0.25 gives the root of 36, so 6 steps. The lower bound
        // on the deviation avoids a division by zero, and the cap is applied before the conversion
        // to int. Evenly spaced control points on a line have no bend and get one step.
        const double steps = std::ceil(std::sqrt(0.75 * bend / std::max(deviation, 1e-6)));
        const int n = int(std::max(1.0, std::min(steps, 1024.0)));
        // The start point is already in the list. The last step has u = 0 and lands on p3, where
        // the next segment begins.
        for (int i = 1; i <= n; ++i)
        {
            const double t = double(i) / n, u = 1.0 - t;
            pts.push_back(OdGePoint3d(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                      u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y,
                                      u * u * u * p0.z + 3 * u * u * t * p1.z + 3 * u * t * t * p2.z + t * t * t * p3.z));
        }
    }
}

void CKvGsMetafileContext::curveOut(const CKvCurvePath& path)
{
    std::vector<OdGePoint3d> pts;
    path.flatten(m_deviation, pts);
    if (!pts.empty())
        polylineOut(OdInt32(pts.size()), pts.data());
}

void CKvGsMetafileContext::polylineOut(OdInt32 numPoints, const OdInt32* vertexIndexList)
{
    if (numPoints <= 0)
        return;
    std::vector<OdGePoint3d> pts(numPoints);
    // The indices refer to m_vertices and must lie within it.
    for (OdInt32 i = 0; i < numPoints; ++i)
        pts[i] = m_vertices[vertexIndexList[i]];
    polylineOut(numPoints, pts.data());
}

// Replaces m_vertices, so vertexList must not point into it. The indices handed to triangleOut
// refer to this new content, and an override reads its corners there.
void CKvGsMetafileContext::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList,
                                      const OdGeVector3d* pNormal)
{
    if (numPoints < 3)
        return;
    // Ear clipping in the output plane; the vertex list holds the polygon's points.
    m_vertices.assign(vertexList, vertexList + numPoints);
    m_indices.resize(numPoints);
    // Sums up twice the signed area, of which only the sign is used. A clockwise outline gives -1,
    // which turns the negative cross products of its convex corners positive, so one test serves
    // both windings.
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
    // Each pass removes one point or returns, so the guard stays below its limit. A convex
    // pentagon loses two ears here, and the triangle left over is drawn after the loop.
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
                // Exact comparison is enough, because shellOut makes the ends of a cut as copies
                // of the same point.
                const OdGePoint3d& q = m_vertices[ik];
                // Points on a corner (the two ends of a cut to a hole) do not block.
                const bool corner =
                    (q.x == a.x && q.y == a.y) || (q.x == b.x && q.y == b.y) || (q.x == c.x && q.y == c.y);
                if (ik != ia && ik != ib && ik != ic && !corner && inTriangle(q, a, b, c))
                    empty = false;
            }
            if (!empty)
                continue;
            const OdInt32 tri[3] = {ia, ib, ic};
            triangleOut(tri, pNormal);
            // Only the ear's tip goes; its neighbours now adjoin. The scan has to start afresh
            // because n and the indices belong to the old ring.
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
    // A polygon of three points comes straight here, without any test of its corners.
    if (ring.size() == 3)
    {
        const OdInt32 tri[3] = {ring[0], ring[1], ring[2]};
        triangleOut(tri, pNormal);
    }
}

void CKvGsMetafileContext::triangleOut(const OdInt32*, const OdGeVector3d*) {}

void CKvGsMetafileContext::shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList)
{
    if (numLoops <= 0)
        return;
    if (numLoops == 1)
    {
        polygonOut(counts[0], vertexList);
        return;
    }
    // The loop of the largest area is the outline, the others are holes in it. Each hole is
    // joined to the outline by a cut from its rightmost point to the nearest outline point
    // to its right, which makes one simple polygon of the lot.
    // Coordinates beyond any range (a broken drawing) are not drawn: they have no order to
    // find the outline or the cuts by.
    {
        const OdGePoint3d* p = vertexList;
        for (OdInt32 l = 0; l < numLoops; ++l)
            for (OdInt32 i = 0; i < counts[l]; ++i, ++p)
                if (!std::isfinite(p->x) || !std::isfinite(p->y))
                    return;
    }
    struct Loop
    {
        std::vector<OdGePoint3d> points;
        double area = 0.0;
    };
    std::vector<Loop> loops(numLoops);
    size_t outer = 0;
    for (OdInt32 l = 0; l < numLoops; ++l)
    {
        loops[l].points.assign(vertexList, vertexList + counts[l]);
        vertexList += counts[l];
        const std::vector<OdGePoint3d>& p = loops[l].points;
        // Twice the signed area: its size selects the outline, its sign gives the winding. An
        // empty loop keeps zero, as the body with its modulo is not reached.
        for (size_t i = 0; i < p.size(); ++i)
            loops[l].area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        if (std::fabs(loops[l].area) > std::fabs(loops[outer].area))
            outer = l;
    }
    std::vector<OdGePoint3d> ring = loops[outer].points;
    std::vector<Loop*> holes;
    for (size_t l = 0; l < loops.size(); ++l)
        if (l != outer && loops[l].points.size() >= 3)
        {
            // Holes run against the outline.
            if ((loops[l].area > 0) == (loops[outer].area > 0))
                std::reverse(loops[l].points.begin(), loops[l].points.end());
            // With opposite winding the filled side stays the same along outline, cut and hole, as
            // the single orientation in polygonOut requires. The pointers hold because loops is
            // not resized any more.
            holes.push_back(&loops[l]);
        }
    auto rightmost = [](const std::vector<OdGePoint3d>& p)
    {
        size_t best = 0;
        for (size_t i = 1; i < p.size(); ++i)
            if (p[i].x > p[best].x)
                best = i;
        return best;
    };
    // Holes go from right to left, so that a cut may end on a hole already joined. With rightmost
    // points at x = 8 and x = 4, the hole at 8 is joined first and its points are then candidates
    // for the other.
    std::sort(holes.begin(), holes.end(),
              [&](const Loop* a, const Loop* b)
              { return a->points[rightmost(a->points)].x > b->points[rightmost(b->points)].x; });
    for (const Loop* hole : holes)
    {
        const size_t h = rightmost(hole->points);
        const OdGePoint3d& hp = hole->points[h];
        size_t best = ring.size();
        double bestDistance = 1e300;
        // The first pass takes only ring points not left of the hole's point; the second takes
        // any, and runs only if the first found none.
        for (size_t pass = 0; pass < 2 && best == ring.size(); ++pass)
            for (size_t i = 0; i < ring.size(); ++i)
            {
                if (pass == 0 && ring[i].x < hp.x)
                    continue;
                const double d = ring[i].distanceTo(hp);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
        // A z that is not finite also ends here, since the check above looks at x and y only and
        // the distance includes z.
        if (best == ring.size())
            continue; // no outline point within reach (distances beyond the range of doubles)
        // The ring runs up to the cut, round the hole back to its starting point, and on from the
        // cut again. Both ends of the cut therefore occur twice. An outline R and a hole H of four
        // points each, cut at R2, give R0 R1 R2 H0 H1 H2 H3 H0 R2 R3, ten points in all.
        std::vector<OdGePoint3d> joined(ring.begin(), ring.begin() + best + 1);
        for (size_t k = 0; k <= hole->points.size(); ++k)
            joined.push_back(hole->points[(h + k) % hole->points.size()]);
        joined.insert(joined.end(), ring.begin() + best, ring.end());
        ring.swap(joined);
    }
    polygonOut(OdInt32(ring.size()), ring.data());
}
