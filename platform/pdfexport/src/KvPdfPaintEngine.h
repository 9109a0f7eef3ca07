#ifndef KV_PDF_PAINT_ENGINE_H
#define KV_PDF_PAINT_ENGINE_H

// The paint engine of CKvPdfPageDevice: writes what a QPainter paints as PDF content
// operators. Coordinates are written in device pixels, which the page's first operator
// maps onto the page; the painter's transform is applied here (strokes of wide pens under
// a transform that is no similarity are written in the painter's space, under their own
// matrix). Pens, solid brushes and their opacities, the fill rules, clips and text of
// outline fonts (as text, in Type 3 fonts of the glyphs' outlines) are written as they are
// painted. PDF clips only shrink: the clip is written in a graphics state of its own, which
// a changed clip ends and begins again.

#include <QBrush>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <string>
#include <vector>

class CKvPdfPageDevice;

class CKvPdfPaintEngine : public QPaintEngine
{
public:
    explicit CKvPdfPaintEngine(CKvPdfPageDevice& device);
    ~CKvPdfPaintEngine() override;

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    // Pictures are not part of the pages: they are left out.
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    Type type() const override { return QPaintEngine::User; }

    // The device's page ends and its next one begins, the painter's state going on.
    void NextPage();
    // The last page ends.
    void EndPages();

private:
    enum Paint
    {
        kStroke = 1,
        kFill = 2,
    };
    void startPage();
    void endPage();
    // Writes the clip when it changed; what is painted next paints `paint` (kStroke, kFill).
    // False when nothing would show.
    bool prepare(int paint);
    void writeClip();
    void writeStrokeState(double width);
    void writeColor(const QColor& c, bool stroke);
    void writeAlpha(int stroke, int fill);
    // The pen's width in device pixels (0 the thinnest line); false when the pen is to be
    // written under the painter's matrix (its width in the painter's space).
    bool deviceWidth(double& width) const;
    // The point in hundredths of a device pixel, each number followed by a space, then `op`.
    void point(double x, double y, const char* op = "");
    void pointMapped(double x, double y, const char* op = "");
    void number(double v);
    void pathElements(const QPainterPath& path, bool mapped);
    void polygonElements(const QPointF* points, int count, bool close, bool mapped);
    void paintOperator(int paint, bool oddEven);
    void primitiveDone();
    template <class Elements>
    void paintPrimitive(int paintMask, bool oddEven, const Elements& elements);

    CKvPdfPageDevice& m_device;
    std::string m_out;
    bool m_pageOpen = false;

    QPen m_pen;
    QBrush m_brush;
    QTransform m_matrix;
    bool m_similarity = true; // m_matrix keeps angles and scales alike in every direction
    double m_scale = 1.0;     // of lengths under m_matrix
    double m_opacity = 1.0;
    // The clip: paths in device pixels, intersected.
    std::vector<QPainterPath> m_clips;
    bool m_clipEnabled = false;
    bool m_clipsEmpty = true; // no clip, or one of nothing
    bool m_clipDirty = true;

    // What the content's graphics state holds (unknown after a clip is written).
    bool m_stateKnown = false;
    QRgb m_strokeColor = 0, m_fillColor = 0;
    int m_strokeAlpha = 255, m_fillAlpha = 255;
    double m_lineWidth = 1.0;
    int m_cap = 0, m_join = 0;
    double m_miter = 10.0;
    std::string m_dash;
    std::string m_dashWritten;
};

#endif
