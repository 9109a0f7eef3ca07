#ifndef KV_SVG_PAINT_ENGINE_H
#define KV_SVG_PAINT_ENGINE_H

#include <QByteArray>
#include <QFont>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cmath>
#include <initializer_list>

class QIODevice;
class QPainterPath;

// The paint engine of CKvSvgGenerator: writes the SVG document as it is painted, element by
// element, through a small buffer to its output device, so that the memory it takes does not
// grow with the drawing. The markup is the one of Qt's own SVG generator (one group per
// painter state, paths, polylines, rectangles, images as PNG data and text), with gradients
// defined where they are first used rather than in a head of definitions, which would have to
// be held until the end. Like Qt's, it does not clip.
class CKvSvgPaintEngine : public QPaintEngine
{
public:
    CKvSvgPaintEngine();

    bool begin(QPaintDevice* device) override;
    // Writes the end of the document; false when a write to the device failed.
    bool end() override;

    void updateState(const QPaintEngineState& state) override;

    void drawEllipse(const QRectF& r) override;
    void drawPath(const QPainterPath& path) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;

    Type type() const override { return QPaintEngine::SVG; }

    // The document's settings, fixed while painting.
    QSize size;
    QRectF viewBox;
    int resolution = 72;
    QString title = QStringLiteral("Qt SVG Document");
    QString description = QStringLiteral("Generated with Qt");
    QIODevice* device = nullptr;
    // Compact markup, the same picture in fewer bytes: no group is written that nothing is
    // drawn in, and a state of the same look as the open group (without a group opacity) goes
    // on in that group; a group states only what its elements use and differs from what the
    // document's outer group and SVG's defaults give (the font is left to the text, which
    // states its own, without the values SVG takes by default); polylines are written as
    // paths; coordinates of paths are written to a thousandth of an output unit, lines relative
    // to the point before. Off, the markup is byte for byte Qt's.
    bool compactMarkup = false;

    // Whether a write to the device failed since painting began.
    bool failed() const { return m_failed; }

private:
    void put(const char* text) { m_out.append(text); }
    void put(char c) { m_out.append(c); }
    void put(const QByteArray& bytes) { m_out.append(bytes); }
    void put(const QString& text) { m_out.append(text.toUtf8()); }
    void putNumber(double value);
    void putPoint(double x, double y);
    // Numbers with a separator between them.
    void putNumbers(std::initializer_list<double> values, char separator);
    // The compact coordinates: for the painter's transform, how many decimals of user units
    // keep a thousandth of an output unit; false when the transform or a coordinate leaves
    // that grid (too large, not finite), and the full numbers are written.
    bool gridFor(const QPointF* points, int count);
    bool gridFor(const QPainterPath& path);
    qint64 onGrid(double value) const { return qint64(std::llround(value * m_gridScale)); }
    void putGridNumber(qint64 value);
    void putGridPoint(qint64 x, qint64 y);
    void putCompactPath(const QPainterPath& path);
    void putColour(const QColor& colour);
    void putPen(const QPen& pen);
    void putBrush(const QBrush& brush);
    void putFont(const QFont& font);
    void putGradient(const QGradient& gradient, bool radial);
    const char* vectorEffect() const;
    // Writes the group of the painter's state before an element is drawn in it.
    void openGroup();
    // Hands the buffer to the device once it holds enough (or always, at the end).
    void flush(bool always = false);

    QByteArray m_out;
    bool m_failed = false;
    int m_gradients = 0;
    // The group of the painter's state, written once something is drawn in it, with the
    // gradient it fills with; the group open in the document.
    bool m_groupPending = false;
    bool m_pendingGradient = false;
    bool m_pendingOpaque = true;
    QByteArray m_pendingDefs;
    QByteArray m_pendingGroup;
    bool m_groupOpen = false;
    bool m_openOpaque = true;
    QByteArray m_openGroup;
    int m_gridDecimals = 0;
    double m_gridScale = 1.0;
    // The pen's colour and opacity, which text is filled with.
    QByteArray m_stroke;
    QByteArray m_strokeOpacity;
};

#endif
