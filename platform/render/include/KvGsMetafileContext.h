#pragma once

#include "KvGsMatrixCalculator.h"
#include "KvOutlineClipper.h"
#include "KvGsTraitsCalculator.h"
#include "KvRegenAbortController.h"
#include "KvViewDrawContext.h"
#include "KvViewDrawInfo.h"

#include "Ge/GeExtents3d.h"
#include "DbObjectId.h"
#include "Ge/GePoint3d.h"
#include "OdString.h"

#include <functional>
#include <vector>

class CKvVectorizer;
namespace KvProgressorUtils
{
class Progressor;
}

// A run of text to draw: the string and the matrix from the text's own frame to output
// coordinates. In the text frame the first character's baseline starts at the origin, x
// runs along the text and one unit is the text height (width factor and obliquing already
// applied by the matrix, so a character cell is about 0.8 wide).
struct CKvTextRun
{
    OdString text;
    OdGeMatrix3d textToOutput;
    // The text height in output units.
    double outputHeight = 0.0;
    // The text style's font file ("arial.ttf", or a shape font such as "txt"), and whether
    // it is a line (shape) font rather than an outline font.
    OdString fontFile;
    bool lineFont = false;
};

// A path of straight and cubic Bézier pieces: its start point, then for each piece either
// its end (a straight piece) or its two control points and its end (a cubic piece).
struct CKvCurvePath
{
    std::vector<OdGePoint3d> points;
    std::vector<bool> cubic; // one per piece

    void clear()
    {
        points.clear();
        cubic.clear();
    }
    bool isEmpty() const { return points.empty(); }
    // The path as a polyline whose chords stray at most the deviation from the curves.
    void flatten(double deviation, std::vector<OdGePoint3d>& out) const;
    void moveTo(const OdGePoint3d& p) { points.push_back(p); }
    void lineTo(const OdGePoint3d& p)
    {
        points.push_back(p);
        cubic.push_back(false);
    }
    void cubicTo(const OdGePoint3d& c1, const OdGePoint3d& c2, const OdGePoint3d& p)
    {
        points.push_back(c1);
        points.push_back(c2);
        points.push_back(p);
        cubic.push_back(true);
    }
};

// The draw context of the render library that hands geometry to its subclass in output
// coordinates. The vectoriser walks what is drawn (blocks, traits, curves tessellated to
// within half an output unit) and calls the outputs below; subclasses write a file or
// paint. Trait changes call InvalidateContextTraits and OnTraitsModified first.
//
// The default outputs: polygonOut breaks a face into triangles (triangleOut with indices
// into vertexDataList()) and nothing else; shellOut joins the holes to the largest loop
// and gives the one polygon to polygonOut;
// polylineOut with indices gathers the points and calls the point form; textOut draws the
// text in its style's font: strokes of line fonts through polylineOut, glyph outlines
// through shellOut. triangleOut and the point form of
// polylineOut do nothing here.
//
// The context's regeneration-abort checks (CKvRegenAbortController) are polled before
// every entity drawn, also inside blocks; a true answer ends the drawing with OdEdCancel.
class CKvGsMetafileContext : public CKvViewDrawContext,
                             public CKvGsTraitsCalculator,
                             public CKvGsMatrixCalculator,
                             public CKvRegenAbortController
{
public:
    // With the flag set, geometry is also recorded as visible points (SaveVisiblePoint).
    explicit CKvGsMetafileContext(bool recordVisiblePoints = false);
    ~CKvGsMetafileContext() override;

    // Keeps a copy of the draw information (with the eye-to-output matrix the subclass
    // stored in it), sets the matrices, palette and lineweight scale from it.
    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    // Polls the abort checks, then draws the object (kv_draw).
    void DrawObject(const OdGiDrawable* pDrawable) override;
    // The per-drawable step: the object vectorised into this context.
    virtual void kv_draw(const OdGiDrawable* pDrawable);
    // A progressor that DrawObject's drawing polls as DrawView does (not owned; null: none).
    void SetDrawProgressor(KvProgressorUtils::Progressor* progressor) { m_drawProgressor = progressor; }
    void EndUpdate() override;

    // Draws every drawable of the view the draw information carries; polls the abort flag
    // between entities and throws OdEdCancel when it is set or the progressor is cancelled.
    void DrawView(volatile bool* abortFlag, KvProgressorUtils::Progressor* progressor);

    const CKvViewDrawInfo& GetDrawInfo() const { return m_drawInfo; }
    bool IsUpdating() const { return m_updating; }

    // Hooks.
    virtual void ClearBackground(ODCOLORREF) {}
    virtual void SetClipPath(int /*numPoints*/, const OdGePoint3d* /*points*/) {}
    virtual void InvalidateContextTraits() {}
    virtual void SaveTraits() {}
    virtual void OnTraitsModified() {}
    virtual void OnTraitsModifiedEx() {}
    virtual void DrawOwnerDrawDc(const OdGePoint3d& /*origin*/, const OdGeVector3d& /*u*/,
                                 const OdGeVector3d& /*v*/, const OdGiDrawable* /*drawable*/)
    {
    }

    // Outputs, in output coordinates.
    virtual void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList);
    virtual void polylineOut(OdInt32 numPoints, const OdInt32* vertexIndexList);
    virtual void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList,
                            const OdGeVector3d* pNormal = 0);
    virtual void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal);
    // A filled area of several loops (holes by the even-odd rule): counts[i] points each.
    virtual void shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList);
    virtual void textOut(const CKvTextRun& text);
    // Whether the output keeps curves as curves (a vector file): arcs, circles, ellipses and
    // splines then come to curveOut as Bézier pieces within the deviation instead of being
    // tessellated. False here.
    virtual bool TakesCurves() const { return false; }
    // A curve drawn with the pen, in output coordinates. This one flattens the cubic pieces
    // to within the deviation and hands the points to polylineOut.
    virtual void curveOut(const CKvCurvePath& path);

    // The vertex list that index-based outputs refer to.
    const OdGePoint3d* vertexDataList() const { return m_vertices.data(); }
    OdInt32 vertexDataCount() const { return static_cast<OdInt32>(m_vertices.size()); }

    void SaveVisiblePoint(const OdGePoint3d& point) { m_visible.addPoint(point); }
    const OdGeExtents3d& GetVisibleExtents() const { return m_visible; }

    // Objects smaller than an output unit are drawn as points unless this is set.
    void SetDisableSmallObjectsAsPoints(bool disable) { m_noSmallPoints = disable; }
    bool IsSmallObjectsAsPointsDisabled() const { return m_noSmallPoints; }
    // The chord error allowed when curves are tessellated, in output units (0.5).
    void SetDeviation(double deviation) { m_deviation = deviation; }
    double GetDeviation() const { return m_deviation; }

    // Draws the text in its style's font as lines: one polyline per stroke, and each glyph
    // outline as a closed polyline, in output coordinates, through the callback.
    template <class F> static void StrokeText(const CKvTextRun& text, F&& polyline);
    // The width of the text in text-frame units, in the default line font.
    static double TextAdvance(const OdString& text);
    // The width of the text in text-frame units, in the font of a style's font file.
    static double TextAdvance(const OdString& text, const OdString& fontFile, bool lineFont);
    // Appends, in text units (before textToOutput), the corners of each glyph's convex hull
    // along the run: under an affine textToOutput the box of every point ShapeText gives, for
    // far fewer points.
    static void TextHullPoints(const CKvTextRun& text, std::vector<OdGePoint2d>& out);
    // Hands the text's glyphs over in output coordinates: each stroke to the first callback,
    // each glyph's outline loops (even-odd) to the second.
    static void ShapeText(const CKvTextRun& text,
                          const std::function<void(OdInt32, const OdGePoint3d*)>& stroke,
                          const std::function<void(OdInt32, const OdInt32*, const OdGePoint3d*)>& fill);

    // What the view of a paper-space viewport leaves out, set up by BeginUpdate: geometry
    // outside the viewport's outline (its rectangle, or the entity it clips by) and the
    // layers frozen in it. Nothing for other views.
    const CKvOutlineClipper& GetViewportClipper() const { return m_viewportClip; }
    bool IsLayerFrozenInView(const OdDbObjectId& layerId) const;
    // The factor of linetype dashes in the view: the viewport's model units per paper unit
    // when the drawing scales linetypes in paper space ($PSLTSCALE), else 1.
    double GetLinetypeViewScale() const { return m_linetypeViewScale; }

protected:
    // Used by the vectoriser.
    friend class CKvVectorizer;
    void ApplyTraits(const CKvDrawTraits& traits);
    bool RecordsVisiblePoints() const { return m_recordVisible; }
    std::vector<OdGePoint3d>& VertexBuffer() { return m_vertices; }

private:
    static void strokeText(const CKvTextRun& text, void (*out)(void*, int, const OdGePoint3d*),
                           void* closure);
    void setUpViewport();

    CKvViewDrawInfo m_drawInfo;
    std::vector<OdGePoint3d> m_vertices;
    std::vector<OdInt32> m_indices;
    OdGeExtents3d m_visible;
    double m_deviation = 0.5;
    bool m_recordVisible;
    bool m_noSmallPoints = false;
    bool m_updating = false;
    bool m_traitsApplied = false;
    KvProgressorUtils::Progressor* m_drawProgressor = nullptr;
    CKvOutlineClipper m_viewportClip;
    OdDbObjectIdArray m_frozenInView;
    double m_linetypeViewScale = 1.0;
};

template <class F> void CKvGsMetafileContext::StrokeText(const CKvTextRun& text, F&& polyline)
{
    strokeText(
        text, [](void* c, int n, const OdGePoint3d* p) { (*static_cast<F*>(c))(n, p); }, &polyline);
}
