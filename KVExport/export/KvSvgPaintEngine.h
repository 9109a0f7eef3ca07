#ifndef KV_SVG_PAINT_ENGINE_H
#define KV_SVG_PAINT_ENGINE_H

#include <QByteArray>
#include <QFont>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>

class QIODevice;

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

    // Whether a write to the device failed since painting began.
    bool failed() const { return m_failed; }

private:
    void put(const char* text) { m_out.append(text); }
    void put(char c) { m_out.append(c); }
    void put(const QByteArray& bytes) { m_out.append(bytes); }
    void put(const QString& text) { m_out.append(text.toUtf8()); }
    void putNumber(double value);
    void putPoint(double x, double y);
    void putColour(const QColor& colour);
    void putPen(const QPen& pen);
    void putBrush(const QBrush& brush);
    void putFont(const QFont& font);
    void putGradient(const QGradient& gradient, bool radial);
    const char* vectorEffect() const;
    // Hands the buffer to the device once it holds enough (or always, at the end).
    void flush(bool always = false);

    QByteArray m_out;
    bool m_failed = false;
    bool m_afterFirstUpdate = false;
    int m_gradients = 0;
    // The pen's colour and opacity, which text is filled with.
    QByteArray m_stroke;
    QByteArray m_strokeOpacity;
};

#endif
