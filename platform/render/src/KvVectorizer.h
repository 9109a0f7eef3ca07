#pragma once

#include "KvGsMetafileContext.h"
#include "KvHatchPatternFiller.h"
#include "KvMTextLayout.h"

#include "DbCurves.h"
#include "DbObjectId.h"
#include "Ge/GeMatrix3d.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CKvExtentsContext;
class OdDbEntity;
class OdDbHatch;
class OdDbMText;
class OdDbDatabase;
class OdDbBlockTableRecord;
class OdGiDrawable;
namespace KvProgressorUtils
{
class Progressor;
}

// Walks drawables into a metafile context: block records with their entities, block
// references through their blocks (nested, with the reference's transform, ByBlock traits
// and layer "0" taking the reference's layer), dimensions through their blocks. Entities
// on layers that are off or frozen are left out, and those on layers that do not plot
// while a plot is generated. Curves are tessellated so that no chord strays more than the
// context's deviation from the curve in output coordinates, or, for a context that keeps
// curves, handed over as Bézier pieces within half of it; points reach the context in output
// coordinates.
class CKvVectorizer
{
public:
    CKvVectorizer(CKvGsMetafileContext& context, const OdGeMatrix3d& worldToOutput, bool plotGeneration);

    // Polled between entities: the flag, and the progressor every few entities.
    void SetAbort(volatile bool* abortFlag, KvProgressorUtils::Progressor* progressor);
    // Tessellate every full circle with this many segments instead of by the deviation.
    void SetFixedCircleSegments(int segments) { m_fixedSegments = segments; }
    // For the context this vectoriser draws into when that keeps only the box of what reaches
    // it (null: off). The box stays that of every point drawn, for less work:
    // - an arc without a linetype comes as those of its tessellation's vertices that can be
    //   extreme in an output coordinate;
    // - a block inserted more than once is drawn once into the convex hull of its points
    //   in its own coordinates (per layer and linetype it takes from the reference, and per
    //   output scale where that changes its points), and each reference hands over the hull
    //   mapped by its transform, or nothing when the mapped box of the block lies inside the
    //   box so far;
    // - block references, dimensions, text and patterned hatches of the drawable's own block
    //   come after its other entities, and a hatch's pattern lines are not made when the box
    //   of its loops lies inside the box so far (nor text handed over, see
    //   CKvExtentsContext).
    void SetBoundsOnly(CKvExtentsContext* boundsContext) { m_bounds = boundsContext; }

    void Draw(const OdGiDrawable* drawable);
    unsigned long EntitiesDrawn() const { return m_entities; }
    // Block references left out: blocks inside themselves, and references past the budget.
    unsigned long ReferencesSkipped() const { return m_referencesSkipped; }

private:
    // A dash pattern: lengths in drawing units, dashes positive, gaps negative, dots 0.
    struct Pattern
    {
        std::vector<double> dashes;
        double length = 0.0;
    };
    struct StyleInfo
    {
        double fixedHeight = 0.0;
        OdString fontFile;
        bool lineFont = true;
    };
    struct LayerInfo
    {
        bool visible = true; // on, thawed and (while plotting) plottable
        bool frozen = false; // frozen, or not plottable while plotting: nothing on it shows
        OdCmEntityColor color;
        OdDb::LineWeight lineWeight = OdDb::kLnWtByLwDefault;
        bool isLayerZero = false;
        const Pattern* pattern = nullptr; // the layer's linetype (null: continuous)
    };
    // The state of the block reference being drawn through.
    struct Frame
    {
        OdGeMatrix3d toOutput; // model of this block to output
        double scale = 1.0;    // output units per model unit
        OdCmEntityColor byBlockColor{OdCmEntityColor::kByACI};
        OdDb::LineWeight byBlockLineWeight = OdDb::kLnWt025;
        const LayerInfo* layer = nullptr;        // the reference's layer, for entities on layer "0"
        const Pattern* byBlockPattern = nullptr; // the reference's linetype (null: continuous)
        int depth = 0;
        // While a block's hull is gathered toOutput maps into that block's coordinates; this
        // is the model to output map the scale comes from.
        bool gathering = false;
        OdGeMatrix3d gatheredToOutput;
    };

    void pollAbort();
    const LayerInfo& layerOf(const OdDbObjectId& layerId);
    const StyleInfo& styleOf(const OdDbEntity* entity, const OdString& styleName);
    // The style of that name read from the entity's drawing.
    static StyleInfo readStyle(const OdDbEntity* entity, const OdString& styleName);
    // The dash pattern of the linetype of that name; null for a continuous one.
    const Pattern* patternOf(OdDbDatabase* db, const OdString& linetypeName);
    // The entity's linetype with ByLayer and ByBlock resolved.
    const Pattern* resolvePattern(const OdDbEntity* entity, const Frame& frame, const LayerInfo* layer);
    // Hands the path over dash by dash.
    void dashed(const Frame& frame, const OdGePoint3d* points, int n);
    // False when the entity is not drawn (its layer is off, frozen or does not plot).
    bool resolveTraits(const OdDbEntity* entity, const Frame& frame, CKvDrawTraits& traits,
                       const LayerInfo*& effectiveLayer);
    void drawBlock(const OdDbBlockTableRecord* block, const Frame& frame);
    void drawEntity(const OdDbEntity* entity, const Frame& frame);
    void drawInsert(const OdDbEntity* entity, const Frame& frame, const CKvDrawTraits& traits,
                    const LayerInfo* layer);
    // The block opened already by the caller, or null to open it here.
    void drawBlockAt(const OdDbObjectId& blockId, const OdGeMatrix3d& blockToWorld, const Frame& frame,
                     const CKvDrawTraits& traits, const LayerInfo* layer, const Pattern* pattern,
                     const OdDbBlockTableRecord* opened = nullptr);
    void drawBlockFrame(const OdDbBlockTableRecord* block, const void* key, const Frame& child);

    // The bounds pass's points of a block in its own coordinates (SetBoundsOnly).
    struct BlockHullKey
    {
        const void* block;
        const LayerInfo* layer;  // the layer its entities on layer "0" take
        const Pattern* pattern;  // the linetype its entities of linetype ByBlock take
        bool operator==(const BlockHullKey& o) const
        {
            return block == o.block && layer == o.layer && pattern == o.pattern;
        }
    };
    struct BlockHullKeyHash
    {
        size_t operator()(const BlockHullKey& k) const
        {
            const size_t h = std::hash<const void*>()(k.block);
            return h ^ (std::hash<const void*>()(k.layer) * 31u) ^ (std::hash<const void*>()(k.pattern) * 131u);
        }
    };
    struct BlockHull
    {
        int uses = 0;
        bool made = false;
        // Points that do not lie in one plane z = constant, or that depend on where the block
        // is drawn (a reference cut off by the depth or the budget, or into itself).
        bool uncacheable = false;
        // Points that depend on the output scale (dashes, sampled splines): kept for that scale.
        bool scaleDependent = false;
        double scale = 0.0;
        std::vector<OdGePoint3d> hull;
        OdGePoint3d lo, hi; // the box of the hull
    };
    // Whether the block was handed over through its hull; false when it is to be drawn.
    bool drawBlockHull(const OdDbBlockTableRecord* block, const void* key, const Frame& child);
    // Whether an entity of the drawable's own block waits until its other entities are drawn.
    bool deferred(const OdDbEntity* entity) const;
    // Whether the bounds pass may leave out an entity of the drawable's own block: a box
    // that holds all of it, told from its data alone, lies inside the box so far.
    bool boundsCover(const OdDbEntity* entity, const Frame& frame) const;

    // Output helpers: points in the frame's model coordinates.
    void polyline(const Frame& frame, const OdGePoint3d* points, int n, bool closed = false);
    void polygon(const Frame& frame, const OdGePoint3d* points, int n);
    void point(const Frame& frame, const OdGePoint3d& p);
    // The loops of a filled area (in m_out, counts points each) cut to the viewport's outline.
    void clipLoops(std::vector<OdInt32>& counts);
    // Whether a curve of that output radius around the centre lies wholly outside the clip.
    bool culled(const Frame& frame, const OdGePoint3d& center, double outputRadius) const;
    // Segments of an arc of that radius in output units for that sweep.
    int arcSegments(double outputRadius, double sweep) const;
    void appendArc(std::vector<OdGePoint3d>& out, const OdGePoint3d& center, const OdGeVector3d& xAxis,
                   const OdGeVector3d& yAxis, double start, double sweep, int segments, bool skipFirst) const;
    // Whether arcs drawn in this frame may come as their extreme vertices (SetBoundsOnly): no
    // linetype, no viewport outline to cut them and a frame without perspective.
    bool boundsOnlyArcs(const Frame& frame) const;
    // Of the vertices appendArc gives, in order, those that can be the least or the greatest
    // in some coordinate once the linear part of toOutput maps them: the ends and the two
    // either side of each angle where a coordinate of the mapped arc peaks.
    void appendArcExtremes(std::vector<OdGePoint3d>& out, const OdGePoint3d& center,
                           const OdGeVector3d& xAxis, const OdGeVector3d& yAxis, double start, double sweep,
                           int segments, bool skipFirst, const OdGeMatrix3d& toOutput) const;
    // Whether curves drawn in this frame go to the context as Bézier pieces: the context
    // keeps curves, no linetype cuts them into dashes, nothing records the points along them,
    // no fixed tessellation is asked for and the frame maps without perspective.
    bool keepsCurves(const Frame& frame) const;
    // Cubic pieces of the elliptical arc centre + xAxis cos t + yAxis sin t (t from start over
    // sweep), few enough and each within the deviation for that output radius. The path moves
    // to the arc's start first unless the arc continues it (joined).
    void appendArcCurves(CKvCurvePath& path, const OdGePoint3d& center, const OdGeVector3d& xAxis,
                         const OdGeVector3d& yAxis, double start, double sweep, double outputRadius,
                         bool joined) const;
    // The Bézier pieces of a clamped, non-rational spline of degree 1 to 3, made by knot
    // insertion; false for any other spline.
    bool appendSplineCurves(CKvCurvePath& path, const OdDbSpline* spline);
    // The path of a polyline whose bulged segments are arcs (see drawPolylineVertices).
    void appendPolylineCurves(CKvCurvePath& path, const OdDbPolylineVertex* v, unsigned int n, bool closed,
                              double elevation, const OdGeMatrix3d& ocs, double scale) const;
    // Hands a path in the frame's model coordinates to the context as curves.
    void curvePath(const Frame& frame, const CKvCurvePath& path);
    // The points of a bulged segment after p0 up to p1; only its extreme vertices with
    // extremesOnly (see appendArcExtremes).
    void appendBulge(std::vector<OdGePoint3d>& out, const OdGePoint3d& p0, const OdGePoint3d& p1,
                     double bulge, const Frame& frame, const OdGeMatrix3d& ocs,
                     bool extremesOnly = false) const;
    void drawPolylineVertices(const Frame& frame, const OdDbPolylineVertex* v, unsigned int n, bool closed,
                              double elevation, const OdGeVector3d& normal, double constantWidth);
    // The lines under and over single-line text that its %%u and %%o codes switch on.
    void drawTextLines(const Frame& frame, const OdString& raw, const StyleInfo& style,
                       const OdGeMatrix3d& textToModelMatrix);
    // Paragraph text with its inline format codes applied, wrapped within its width.
    void drawMText(const Frame& frame, const OdDbMText* mt, const CKvDrawTraits& traits);
    // Whether paragraph text is left out before it is laid out: its reach around the
    // insertion point lies wholly beyond the viewport's outline, or within the box so far of
    // the bounds pass.
    bool mtextLeftOut(const Frame& frame, const std::wstring& contents, const CKvMTextLayout::Params& params,
                      const OdGePoint3d& location, const OdGeVector3d& normal, const OdGeVector3d& dir) const;
    // A spline given by its fit points only: the curve through them.
    void drawFitPointSpline(const Frame& frame, const OdDbSpline* spline);
    // The lines of a patterned hatch whose loops (counts points each) are in m_model2.
    void drawHatchPattern(const Frame& frame, const OdDbHatch* hatch, const std::vector<OdInt32>& counts);
    // Whether the text's glyphs all lie beyond the clip, judged from a box that holds every
    // glyph of that many characters (nothing is shaped for text that does not show).
    bool textCulled(const OdGeMatrix3d& textToOutput, int characters) const;
    // That box in output coordinates; false in perspective or beyond any range.
    static bool textBox(const OdGeMatrix3d& textToOutput, int characters, OdGePoint3d& lo, OdGePoint3d& hi);
    // The box of the corners once m maps them; false when one maps beyond any range.
    static bool cornersBox(const OdGeMatrix3d& m, const OdGePoint3d* corners, int n, OdGePoint3d& lo,
                           OdGePoint3d& hi);
    // Whether an output box lies wholly beyond the clip or the viewport's outline.
    bool boxOutsideView(double x0, double y0, double x1, double y1) const;
    void drawText(const Frame& frame, OdString text, const OdGePoint3d& origin,
                  const OdGeVector3d& normal, double rotation, double height, double widthFactor,
                  double oblique, bool mirrorX, bool mirrorY, const StyleInfo& style);

    CKvGsMetafileContext& m_context;
    OdGeMatrix3d m_worldToOutput;
    bool m_plotGeneration;
    std::vector<std::vector<OdGePoint3d>> m_pieces; // a polyline cut to the viewport's outline
    volatile bool* m_abort = nullptr;
    KvProgressorUtils::Progressor* m_progressor = nullptr;
    int m_fixedSegments = 0;
    CKvExtentsContext* m_bounds = nullptr;
    CKvMTextLayout m_mtextLayout; // paragraph text laid out, its room kept from one to the next
    // Set while a block's hull is gathered when its points depend on the output scale, or on
    // where the block is drawn.
    bool m_scaleDependent = false;
    bool m_placeDependent = false;
    std::unordered_map<BlockHullKey, BlockHull, BlockHullKeyHash> m_blockHulls;
    std::vector<OdGePoint3d> m_hullOut; // scratch of drawBlockHull
    unsigned long m_entities = 0;
    unsigned long m_referenceBudget;
    unsigned long m_references = 0; // drawn through, against the budget
    unsigned long m_referencesSkipped = 0;
    std::vector<const void*> m_blockPath; // the blocks being drawn through, outermost first
    std::unordered_map<const void*, LayerInfo> m_layers;
    std::unordered_map<std::wstring, StyleInfo> m_styles;
    std::wstring m_lastStyleName;
    const StyleInfo* m_lastStyle = nullptr;
    std::unordered_map<std::wstring, std::unique_ptr<Pattern>> m_patterns;
    // The dash pattern and its scale for the entity being drawn (null: continuous).
    const Pattern* m_pattern = nullptr;
    double m_patternScale = 1.0;
    const void* m_lastLayerKey = nullptr;
    const LayerInfo* m_lastLayer = nullptr;
    // The last linetype name an entity gave (names are shared between databases, so its
    // address and the entity's database tell it again) and what it resolved to.
    enum class LinetypeUse { ByLayer, ByBlock, Named };
    const OdString* m_lastLinetypeName = nullptr;
    const OdDbDatabase* m_lastLinetypeDatabase = nullptr;
    LinetypeUse m_lastLinetypeUse = LinetypeUse::ByLayer;
    const Pattern* m_lastLinetypePattern = nullptr;
    std::vector<OdGePoint3d> m_model; // scratch, model coordinates
    std::vector<OdGePoint3d> m_out;   // scratch, output coordinates
    std::vector<OdGePoint3d> m_model2;
    std::vector<std::pair<double, double>> m_widths;
    mutable std::vector<OdGePoint3d> m_bulge; // scratch of appendBulge
    // The cosine and sine of each vertex of a full circle in appendArcExtremes.
    mutable std::vector<std::pair<double, double>> m_turn;
    CKvCurvePath m_curve;                     // scratch, model coordinates
    CKvCurvePath m_curveOut;                  // scratch, output coordinates
    std::vector<OdGePoint3d> m_splinePoints;  // scratch of appendSplineCurves
    std::vector<double> m_splineKnots;
    // Scratch of dashed lines: a closed path with its first point again, the dash being made.
    std::vector<OdGePoint3d> m_closedPath;
    std::vector<OdGePoint3d> m_dash;
    // Scratch of drawHatchPattern.
    std::vector<std::vector<OdGePoint2d>> m_hatchLoops;
    std::vector<CKvHatchPatternFiller::Line> m_hatchPattern;
    std::vector<CKvHatchPatternFiller::Segment> m_hatchSegments;
    OdGeDoubleArray m_hatchDashes;
    std::vector<double>
        m_spline; // scratch of the spline evaluation // start and end width of each polyline piece
};
