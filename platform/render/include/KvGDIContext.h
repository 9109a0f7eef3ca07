#pragma once

#include "KvGsMetafileContext.h"
#include "KvLineTextSink.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QVector>

class QPainter;
namespace KvProgressorUtils
{
class Progressor;
}

// The draw context that paints on a QPainter, in the painter's coordinates (device
// pixels, y downward): pens in the entities' colours, as wide as their lineweights when
// the job prints lineweights (else the thinnest pen), brushes for fills, text of outline
// fonts as text in the style's font family (or as filled outlines when outline output is
// chosen), text of line (shape) fonts in the built-in line font. Each view is clipped to
// its viewport.
class CKvGDIContext : public CKvGsMetafileContext
{
public:
    explicit CKvGDIContext(bool recordVisiblePoints = false);
    ~CKvGDIContext() override;

    void SetPainter(QPainter* painter) { m_painter = painter; }
    QPainter* GetPainter() const { return m_painter; }
    void SetUseTextAntialiasing(bool on) { m_textAntialiasing = on; }
    bool GetUseTextAntialiasing() const { return m_textAntialiasing; }
    // True: text of outline fonts is drawn as text; false: as filled outlines.
    void SetUseTTFOutput(bool asText) { m_ttfAsText = asText; }
    bool GetUseTTFOutput() const { return m_ttfAsText; }
    // Text of line fonts, drawn as strokes, is also laid under them as invisible text (of
    // the strokes' length, without ligatures), so that files keep it searchable.
    void SetSearchableLineText(bool searchable) { m_searchableLineText = searchable; }
    // Text of line fonts goes to the sink (not owned; null: none) instead of being stroked,
    // when the sink takes it; before each fill the runs it would cover are taken back and
    // stroked, so that the fill lies over them as before.
    void SetLineTextSink(CKvLineTextSink* sink) { m_lineTextSink = sink; }
    // Printer hints, kept for the devices that pass them on.
    void SetRasterHint(int hint) { m_rasterHint = hint; }
    int GetRasterHint() const { return m_rasterHint; }
    void SetOleHint(int hint) { m_oleHint = hint; }
    int GetOleHint() const { return m_oleHint; }
    void SetResolutionColorsTradeoff(int value) { m_resolutionColorsTradeoff = value; }
    int GetResolutionColorsTradeoff() const { return m_resolutionColorsTradeoff; }

    // CheckRegenAbort() is polled before each output as well as between drawables: once it
    // answers true the context paints nothing more (the caller drops what it drew).

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    void EndUpdate() override;
    void ClearBackground(ODCOLORREF color) override;
    void OnTraitsModified() override;

    void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override;
    void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList,
                    const OdGeVector3d* pNormal = 0) override;
    void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;
    void shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList) override;
    void textOut(const CKvTextRun& text) override;
    // True when the painter writes a vector file (PDF, SVG, PostScript, a recording or a
    // paint engine of our own): curves are then painted as Bézier paths.
    bool TakesCurves() const override;
    void curveOut(const CKvCurvePath& path) override;

private:
    void applyPen();
    // A run in its font's strokes and fills, the strokes with the pen as one painter path
    // (for the engines that write a file: one element instead of one per stroke).
    void paintTextStrokes(const CKvTextRun& text);
    // The invisible text laid under a line font's strokes (see SetSearchableLineText).
    void searchableText(const CKvTextRun& text);
    // Hands a line font's run to the sink; false when the sink leaves it to be stroked.
    bool handOverLineText(const CKvTextRun& text);
    // Strokes the runs the sink took whose ink may lie under a fill with this box (in the
    // painter's coordinates), before the fill is painted.
    void paintLineTextUnder(const QRectF& box);
    // A run the sink gave back, stroked in device pixels in its own pen and clip.
    void paintGivenBack(const CKvLineTextRun& run);
    const QVector<QPointF>& toQt(OdInt32 numPoints, const OdGePoint3d* points);

    QPainter* m_painter = nullptr;
    QVector<QPointF> m_points;
    QPainterPath m_textStrokes;
    QPainterPath m_curvePath; // the path of curveOut
    QPen m_pen;
    QColor m_color;
    QPen m_fillPen;
    QBrush m_fillBrush;
    bool m_saved = false;
    bool m_penDirty = true;
    // What the pen and brush were made from: traits that change to the same colour and width
    // keep them.
    bool m_penMade = false;
    ODCOLORREF m_penColorRef = 0;
    double m_penWidth = 0.0;
    bool m_textAntialiasing = true;
    bool m_ttfAsText = true;
    bool m_searchableLineText = false;
    CKvLineTextSink* m_lineTextSink = nullptr;
    // The painter's clip in device pixels, taken once an update when line text is handed over.
    bool m_haveDeviceClip = false;
    std::shared_ptr<const QPainterPath> m_deviceClip;
    std::vector<CKvLineTextRun> m_givenBack;
    // The Qt font of the last outline font text was written in, and of the searchable text.
    const void* m_textFontOf = nullptr;
    QFont m_textFont;
    bool m_haveSearchFont = false;
    QFont m_searchFont;
    int m_rasterHint = 6;
    int m_oleHint = 6;
    int m_resolutionColorsTradeoff = 50;
};

// The GDI context of full-screen and plot devices: a GDI context that reports through the
// device's progressor.
class CKvGDIFullScreenContext : public CKvGDIContext
{
public:
    CKvGDIFullScreenContext() = default;
    void SetProgressor(KvProgressorUtils::Progressor* progressor) { m_progressor = progressor; }
    KvProgressorUtils::Progressor* GetProgressor() const { return m_progressor; }

private:
    KvProgressorUtils::Progressor* m_progressor = nullptr;
};
