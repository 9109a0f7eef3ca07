#include "XpsFixedPage.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
const double kXpsUnitsPerInch = 96.0;
const double kMmPerInch = 25.4;
// The thinnest pen (width 0, "as thin as the device draws") has no width of its own in XPS:
// it is drawn as thin as a printer's pixel at 300 dots per inch.
const double kHairlineUnits = kXpsUnitsPerInch / 300.0;
// Markup goes to the output device in pieces of about this size.
const int kWriteSize = 1 << 16;
// The figures of joined strokes held back before they are written as one Path, at most.
const int kJoinedStrokesSize = 1 << 20;

// A number of XPS units with at most two decimals (1/9600 inch).
void appendNumber(QByteArray& out, double value)
{
    long long n = std::llround(value * 100.0);
    if (n < 0)
    {
        out += '-';
        n = -n;
    }
    out += QByteArray::number(n / 100);
    const int fraction = int(n % 100);
    if (fraction != 0)
    {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += char('0' + fraction % 10);
    }
}

void appendPoint(QByteArray& out, const QPointF& point)
{
    appendNumber(out, point.x());
    out += ',';
    appendNumber(out, point.y());
}

// The abbreviated path geometry of the path (already in XPS units): "F 1" for the non-zero
// rule, then its figures.
QByteArray geometryOf(const QPainterPath& path, bool closeFigures)
{
    QByteArray data;
    if (path.fillRule() == Qt::WindingFill)
        data += "F 1 ";
    char last = 0;
    for (int i = 0; i < path.elementCount(); ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement)
        {
            if (closeFigures && i > 0)
                data += "Z ";
            data += "M ";
            appendPoint(data, e);
            data += ' ';
            last = 'M';
        }
        else if (e.type == QPainterPath::LineToElement)
        {
            if (last != 'L')
                data += "L ";
            appendPoint(data, e);
            data += ' ';
            last = 'L';
        }
        else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount())
        {
            data += "C ";
            appendPoint(data, e);
            data += ' ';
            appendPoint(data, path.elementAt(i + 1));
            data += ' ';
            appendPoint(data, path.elementAt(i + 2));
            data += ' ';
            i += 2;
            last = 'C';
        }
    }
    if (closeFigures && !path.isEmpty())
        data += "Z";
    while (data.endsWith(' '))
        data.chop(1);
    return data;
}

QByteArray colourOf(const QColor& colour)
{
    const QRgb rgb = colour.rgba();
    char text[10];
    if (qAlpha(rgb) == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb));
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", qAlpha(rgb), qRed(rgb), qGreen(rgb),
                      qBlue(rgb));
    return QByteArray(text);
}

QByteArray attribute(const char* name, const QByteArray& value)
{
    return QByteArray(" ") + name + "=\"" + value + "\"";
}

const char* capOf(Qt::PenCapStyle cap)
{
    switch (cap)
    {
    case Qt::RoundCap:
        return "Round";
    case Qt::SquareCap:
        return "Square";
    default:
        return "Flat";
    }
}

const char* joinOf(Qt::PenJoinStyle join)
{
    switch (join)
    {
    case Qt::RoundJoin:
        return "Round";
    case Qt::BevelJoin:
        return "Bevel";
    default:
        return "Miter";
    }
}
} // namespace

// Records what the painter draws as XPS elements, in XPS units: the painter's transform is
// applied to the geometry (the device's pixels times the unit's share of them).
class XpsPaintEngine : public QPaintEngine
{
public:
    XpsPaintEngine(double unitsPerPixel, const QString& imagePrefix)
        : QPaintEngine(QPaintEngine::AllFeatures), m_unitsPerPixel(unitsPerPixel), m_imagePrefix(imagePrefix)
    {
    }

    bool begin(QPaintDevice*) override
    {
        updateClip();
        return true;
    }
    bool end() override
    {
        flushStrokes();
        closeCanvas();
        writeOut(true);
        return !m_failed;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            updateClip();
    }

    void drawPath(const QPainterPath& path) override { emitPath(path, true, true, false); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode == PolylineMode)
        {
            emitPath(path, false, true, false);
            return;
        }
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        emitPath(path, true, true, true);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
        {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        emitPath(path, false, true, false);
    }

    void drawPoints(const QPointF* points, int count) override
    {
        // A point is a dot of the pen: a line of no length with round ends.
        QPainterPath path;
        for (int i = 0; i < count; ++i)
        {
            path.moveTo(points[i]);
            path.lineTo(points[i]);
        }
        const QPen pen = m_pen;
        m_pen.setCapStyle(Qt::RoundCap);
        emitPath(path, false, true, false);
        m_pen = pen;
    }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        // Text is drawn as its glyphs' outlines, filled with the pen's colour; text that
        // cannot be seen (a searchable layer under drawn strokes) is left out.
        if (m_pen.style() == Qt::NoPen || m_pen.color().alpha() == 0)
            return;
        QPaintEngine::drawTextItem(p, textItem);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override
    {
        if (image.isNull() || r.isEmpty())
            return;
        // The image's units are its pixels: it is stored at 96 dots per inch.
        QImage stored =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const int dotsPerMetre = int(std::lround(kXpsUnitsPerInch / kMmPerInch * 1000.0));
        stored.setDotsPerMeterX(dotsPerMetre);
        stored.setDotsPerMeterY(dotsPerMetre);
        XpsFixedPage::Image resource;
        resource.name = m_imagePrefix + QString::number(m_images.size() + 1) + ".png";
        QBuffer buffer(&resource.png);
        buffer.open(QIODevice::WriteOnly);
        if (!stored.save(&buffer, "PNG"))
            return;
        const QTransform toPage = m_transform * QTransform::fromScale(m_unitsPerPixel, m_unitsPerPixel);
        QByteArray element = "<Path RenderTransform=\"";
        const qreal m[6] = {toPage.m11(), toPage.m12(), toPage.m21(), toPage.m22(), toPage.dx(), toPage.dy()};
        for (int i = 0; i < 6; ++i)
        {
            if (i)
                element += ',';
            // The matrix keeps more digits than points do: its scale multiplies them.
            element += QByteArray::number(m[i], 'g', 8);
        }
        QByteArray rect;
        appendNumber(rect, r.x());
        rect += ',';
        appendNumber(rect, r.y());
        rect += ',';
        appendNumber(rect, r.width());
        rect += ',';
        appendNumber(rect, r.height());
        QByteArray box;
        appendNumber(box, source.x());
        box += ',';
        appendNumber(box, source.y());
        box += ',';
        appendNumber(box, source.width());
        box += ',';
        appendNumber(box, source.height());
        QPainterPath outline;
        outline.addRect(r);
        element += "\"" + attribute("Data", geometryOf(outline, true)) +
                   "><Path.Fill><ImageBrush ImageSource=\"" + resource.name.toUtf8() + "\" Viewbox=\"" + box +
                   "\" ViewboxUnits=\"Absolute\" Viewport=\"" + rect +
                   "\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
        m_images.push_back(resource);
        flushStrokes();
        emitElement(element);
    }

    const QByteArray& markup() const { return m_markup; }
    void setOutputDevice(QIODevice* device) { m_device = device; }
    bool failed() const { return m_failed; }
    const std::vector<XpsFixedPage::Image>& images() const { return m_images; }

private:
    // The clip in XPS units, or empty when nothing is clipped.
    void updateClip()
    {
        QByteArray clip;
        QPainter* p = painter();
        if (p && p->hasClipping())
        {
            const QTransform toPage =
                p->combinedTransform() * QTransform::fromScale(m_unitsPerPixel, m_unitsPerPixel);
            QPainterPath path = toPage.map(p->clipPath());
            clip = geometryOf(path, true);
            if (clip.isEmpty())
                clip = "M 0,0 Z"; // everything clipped away
        }
        if (clip != m_clip)
        {
            flushStrokes();
            closeCanvas();
            m_clip = clip;
        }
    }

    void closeCanvas()
    {
        if (m_canvasOpen)
            append("</Canvas>");
        m_canvasOpen = false;
    }

    // Strokes of one pen in a row go into one Path of several figures: the page draws the
    // same, and the pen's attributes are written once instead of once per line.
    void flushStrokes()
    {
        if (m_strokeData.isEmpty())
            return;
        QByteArray element = "<Path" + attribute("Data", m_strokeData) + m_strokeAttributes + "/>";
        m_strokeData.clear();
        m_strokeAttributes.clear();
        emitElement(element);
    }

    void emitElement(const QByteArray& element)
    {
        if (!m_clip.isEmpty() && !m_canvasOpen)
        {
            append("<Canvas" + attribute("Clip", m_clip) + ">");
            m_canvasOpen = true;
        }
        append(element);
    }

    void append(const QByteArray& markup)
    {
        m_markup += markup;
        writeOut(false);
    }

    // Hands the markup to the output device once there is enough of it (or always, at the
    // end); without a device the page keeps it.
    void writeOut(bool always)
    {
        if (!m_device || m_markup.isEmpty() || (!always && m_markup.size() < kWriteSize))
            return;
        if (!m_failed && m_device->write(m_markup) != m_markup.size())
            m_failed = true;
        m_markup.clear();
    }

    // The stroke's thickness in XPS units: a cosmetic pen is as wide in the device's pixels,
    // the thinnest (width 0) a hairline; any other is scaled with the transform.
    double strokeThickness() const
    {
        const double width = m_pen.widthF();
        if (width <= 0.0)
            return kHairlineUnits;
        if (m_pen.isCosmetic())
            return width * m_unitsPerPixel;
        const double scale = std::sqrt(std::fabs(m_transform.determinant()));
        return width * scale * m_unitsPerPixel;
    }

    void emitPath(const QPainterPath& path, bool fill, bool stroke, bool closeFigures)
    {
        if (path.isEmpty())
            return;
        const bool filled = fill && m_brush.style() != Qt::NoBrush && m_brush.color().alpha() != 0;
        const bool stroked = stroke && m_pen.style() != Qt::NoPen && m_pen.color().alpha() != 0;
        if (!filled && !stroked)
            return;
        const QTransform toPage = m_transform * QTransform::fromScale(m_unitsPerPixel, m_unitsPerPixel);
        QPainterPath onPage = toPage.map(path);
        onPage.setFillRule(path.fillRule());
        const QByteArray data = geometryOf(onPage, closeFigures && filled);
        QByteArray element;
        if (filled)
            element += attribute("Fill", colourOf(m_brush.color()));
        if (stroked)
        {
            const double thickness = strokeThickness();
            QByteArray value;
            appendNumber(value, std::max(thickness, 0.01));
            element += attribute("Stroke", colourOf(m_pen.color())) + attribute("StrokeThickness", value);
            if (m_pen.capStyle() != Qt::FlatCap)
            {
                element += attribute("StrokeStartLineCap", capOf(m_pen.capStyle()));
                element += attribute("StrokeEndLineCap", capOf(m_pen.capStyle()));
            }
            if (m_pen.joinStyle() != Qt::MiterJoin && m_pen.joinStyle() != Qt::SvgMiterJoin)
                element += attribute("StrokeLineJoin", joinOf(m_pen.joinStyle()));
            else if (m_pen.miterLimit() != 10.0)
                element += attribute("StrokeMiterLimit", QByteArray::number(m_pen.miterLimit(), 'g', 4));
            if (m_pen.style() != Qt::SolidLine)
            {
                // Both measure dashes in pen widths.
                QByteArray dashes;
                for (qreal dash : m_pen.dashPattern())
                {
                    if (!dashes.isEmpty())
                        dashes += ' ';
                    dashes += QByteArray::number(dash, 'g', 4);
                }
                element += attribute("StrokeDashArray", dashes);
                if (m_pen.dashOffset() != 0.0)
                    element += attribute("StrokeDashOffset", QByteArray::number(m_pen.dashOffset(), 'g', 4));
            }
        }
        // Dashes start again with each figure, and overlapping figures of a translucent pen
        // would show where they cross: only solid, opaque strokes are joined (and a long run in
// several Paths, so that what is held back stays small).
        const bool joinable = !filled && m_pen.style() == Qt::SolidLine && m_pen.color().alpha() == 255;
        if (joinable && element == m_strokeAttributes && m_strokeData.size() < kJoinedStrokesSize)
        {
            m_strokeData += ' ';
            m_strokeData += data;
            return;
        }
        flushStrokes();
        if (joinable)
        {
            m_strokeData = data;
            m_strokeAttributes = element;
            return;
        }
        emitElement("<Path" + attribute("Data", data) + element + "/>");
    }

    const double m_unitsPerPixel;
    const QString m_imagePrefix;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QByteArray m_clip;
    bool m_canvasOpen = false;
    QByteArray m_strokeData;       // figures of the strokes not yet written
    QByteArray m_strokeAttributes; // their pen's attributes
    QByteArray m_markup;
    QIODevice* m_device = nullptr;
    bool m_failed = false;
    std::vector<XpsFixedPage::Image> m_images;
};

XpsFixedPage::XpsFixedPage(double widthMm, double heightMm, int dpi, const QString& imagePrefix)
    : m_widthMm(widthMm), m_heightMm(heightMm), m_dpi(dpi),
      m_engine(new XpsPaintEngine(kXpsUnitsPerInch / dpi, imagePrefix))
{
}

XpsFixedPage::~XpsFixedPage() = default;

QPaintEngine* XpsFixedPage::paintEngine() const
{
    return m_engine.get();
}

double XpsFixedPage::width() const
{
    return m_widthMm / kMmPerInch * kXpsUnitsPerInch;
}

double XpsFixedPage::height() const
{
    return m_heightMm / kMmPerInch * kXpsUnitsPerInch;
}

QByteArray XpsFixedPage::markup() const
{
    return m_engine->markup();
}

void XpsFixedPage::setOutputDevice(QIODevice* device)
{
    m_engine->setOutputDevice(device);
}

bool XpsFixedPage::writeFailed() const
{
    return m_engine->failed();
}

const std::vector<XpsFixedPage::Image>& XpsFixedPage::images() const
{
    return m_engine->images();
}

int XpsFixedPage::metric(PaintDeviceMetric metric) const
{
    switch (metric)
    {
    case PdmWidth:
        return int(std::lround(m_widthMm / kMmPerInch * m_dpi));
    case PdmHeight:
        return int(std::lround(m_heightMm / kMmPerInch * m_dpi));
    case PdmWidthMM:
        return int(std::lround(m_widthMm));
    case PdmHeightMM:
        return int(std::lround(m_heightMm));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
