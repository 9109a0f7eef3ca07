/*
 * Turns paint calls into SVG text as they arrive: begin writes the head and an outer group,
 * drawing calls append elements, end closes what is open. Text collects in m_out and leaves in
 * blocks, so nothing written can be changed later. updateState prepares a group's tag and gradient
 * in pending buffers; openGroup writes them, at once in plain markup, before the next element in
 * compact markup. Compact paths and polylines use integer coordinates on a decimal grid that
 * gridFor chooses from the transform; where it refuses, they are written in the plain form.
 */
#include "KvSvgPaintEngine.h"

#include <QBuffer>
#include <QGradient>
#include <QIODevice>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// The buffer is handed to the device when it holds this much.
const int kFlushSize = 1 << 16;

// Compact coordinates are written with at most this many decimals.
const int kMaxGridDecimals = 9;
// Indexed by the number of decimals, hence one entry more than the maximum; gridFor checks the
// range before it looks a value up.
const double kPowersOfTen[kMaxGridDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Leaves out what the markup written here has no form for: a transform goes out as six affine
// numbers, putBrush knows linear and radial gradients, and no composition mode is written.
QPaintEngine::PaintEngineFeatures svgFeatures()
{
    return QPaintEngine::PaintEngineFeatures(QPaintEngine::AllFeatures & ~QPaintEngine::PerspectiveTransform &
                                             ~QPaintEngine::ConicalGradientFill & ~QPaintEngine::PorterDuff);
}

// A number as the C locale writes it with six significant digits ("%g").
void appendNumber(QByteArray& out, double value)
{
    char text[32];
    // Six digits keep small numbers short but coarsen large ones: 1234567.8 becomes 1.23457e+06.
    // The longest results, such as -1.23457e-308, stay far below 32 characters, so the conversion
    // does not run out of room.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    out.append(text, static_cast<int>(r.ptr - text));
}

// "#rrggbb".
QByteArray colourText(const QColor& colour)
{
    static const char digits[] = "0123456789abcdef";
    const int rgb[3] = {colour.red(), colour.green(), colour.blue()};
    QByteArray text(7, '#');
    for (int i = 0; i < 3; ++i)
    {
        // The high half of the byte comes first: a blue of 31 is 0x1f and puts '1' at index 5 and
        // 'f' at index 6.
        text[1 + 2 * i] = digits[(rgb[i] >> 4) & 15];
        text[2 + 2 * i] = digits[rgb[i] & 15];
    }
    return text;
}

QByteArray escaped(const QString& text)
{
    // Double quotes are escaped as well as angle brackets and ampersands, so the result fits both
    // element text and a quoted attribute such as the font family.
    return text.toHtmlEscaped().toUtf8();
}
} // namespace

CKvSvgPaintEngine::CKvSvgPaintEngine() : QPaintEngine(svgFeatures()) {}

void CKvSvgPaintEngine::putNumber(double value)
{
    appendNumber(m_out, value);
}

void CKvSvgPaintEngine::putNumbers(std::initializer_list<double> values, char separator)
{
    bool first = true;
    for (double value : values)
    {
        if (!first)
            put(separator);
        first = false;
        appendNumber(m_out, value);
    }
}

void CKvSvgPaintEngine::putPoint(double x, double y)
{
    appendNumber(m_out, x);
    m_out.append(',');
    appendNumber(m_out, y);
}

// Chooses the grid for the current transform and leaves it in m_gridDecimals and m_gridScale,
// which the grid functions then use. It must therefore succeed right before compact coordinates
// are written. False means that the caller has to use the plain form.
bool CKvSvgPaintEngine::gridFor(const QPointF* points, int count)
{
    // The longest a user unit gets in output units.
    const QTransform m = state->transform();
    const double stretch =
        std::sqrt(std::max(m.m11() * m.m11() + m.m12() * m.m12(), m.m21() * m.m21() + m.m22() * m.m22()));
    // The negated test also catches NaN, and the logarithm below needs a positive finite value.
    if (!(stretch > 0.0) || !std::isfinite(stretch))
        return false;
    // Enough decimals for a grid step of at most a thousandth of an output unit along either axis:
    // stretch 1 gives 3, stretch 2.5 gives 4 (log10 of 2500 is 3.4), stretch 0.01 gives 1. The
    // small subtraction keeps a rounding error in the logarithm from adding a decimal at exact
    // powers of ten.
    m_gridDecimals = std::max(0, int(std::ceil(std::log10(stretch * 1000.0) - 1e-9)));
    if (m_gridDecimals > kMaxGridDecimals)
        return false;
    m_gridScale = kPowersOfTen[m_gridDecimals];
    // Far inside what a 64-bit integer holds, so that differences of two stay exact too.
    const double limit = 1e15 / m_gridScale;
    // Coordinates must stay below 1e15 grid steps, with three decimals below 1e12. NaN fails the
    // comparison and is refused too.
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(points[i].x()) < limit && std::fabs(points[i].y()) < limit))
            return false;
    return true;
}

bool CKvSvgPaintEngine::gridFor(const QPainterPath& path)
{
    // Called without points, it only sets up the grid; the path's elements are checked below
    // against the same limit.
    if (!gridFor(nullptr, 0))
        return false;
    const double limit = 1e15 / m_gridScale;
    for (int i = 0, n = path.elementCount(); i < n; ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        if (!(std::fabs(e.x) < limit && std::fabs(e.y) < limit))
            return false;
    }
    return true;
}

// Works on integers, so that no floating-point noise shows in the digits, and fills the text from
// its end backwards. With three decimals 1250 loses a zero and becomes 1.25, 5 becomes 0.005 and 0
// becomes a plain 0.
void CKvSvgPaintEngine::putGridNumber(qint64 value)
{
    // The value in units of the grid, as a decimal number without trailing zeros.
    char text[32];
    char* end = text + sizeof text;
    char* at = end;
    const bool negative = value < 0;
    quint64 v = negative ? quint64(-value) : quint64(value);
    int decimals = m_gridDecimals;
    while (decimals > 0 && v % 10 == 0)
    {
        v /= 10;
        --decimals;
    }
    for (int i = 0; i < decimals; ++i)
    {
        *--at = char('0' + v % 10);
        v /= 10;
    }
    if (decimals > 0)
        *--at = '.';
    // Runs at least once, so that a value below one gets its leading zero.
    do
    {
        *--at = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *--at = '-';
    m_out.append(at, int(end - at));
}

void CKvSvgPaintEngine::putGridPoint(qint64 x, qint64 y)
{
    putGridNumber(x);
    put(',');
    putGridNumber(y);
}

void CKvSvgPaintEngine::putCompactPath(const QPainterPath& path)
{
    // Moves and curves absolute, lines relative to the point before on the grid (so that
    // rounding does not add up along a path); a run of lines after one command letter.
    qint64 x = 0, y = 0;
    bool inLines = false;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        // Points go on the grid before they are subtracted, so the offsets are exact integers: a
        // line from 1000 to 1250 with three decimals is written as 0.25, and the offsets add up to
        // the end point's own grid position.
        const qint64 ex = onGrid(e.x), ey = onGrid(e.y);
        switch (e.type)
        {
        case QPainterPath::MoveToElement:
            put(i > 0 ? " M" : "M");
            putGridPoint(ex, ey);
            // The next line needs its own letter, because bare pairs after an M would be read as
            // absolute lines.
            inLines = false;
            break;
        case QPainterPath::LineToElement:
            put(inLines ? ' ' : 'l');
            putGridPoint(ex - x, ey - y);
            inLines = true;
            break;
        case QPainterPath::CurveToElement:
            put(" C");
            putGridPoint(ex, ey);
            // A curve is one element with the first control point and two data elements with the
            // second control point and the end. The checks stop at the path's end and at an
            // element of another type.
            for (int k = 0;
                 k < 2 && i + 1 < count && path.elementAt(i + 1).type == QPainterPath::CurveToDataElement; ++k)
            {
                ++i;
                const QPainterPath::Element& c = path.elementAt(i);
                put(' ');
                putGridPoint(onGrid(c.x), onGrid(c.y));
            }
            inLines = false;
            break;
        default:
            // Skips the update below, so the current point stays that of the last element written.
            continue;
        }
        // A curve has moved i on to its last data element, so this is its end point, from which a
        // following relative line is measured.
        const QPainterPath::Element& last = path.elementAt(i);
        x = onGrid(last.x);
        y = onGrid(last.y);
    }
}

// Called after each complete element, so the buffer may run past the threshold by one element.
// After a failed write the text is still dropped: memory stays bounded while painting goes on, and
// m_failed holds the result until the next begin.
void CKvSvgPaintEngine::flush(bool always)
{
    if (m_out.isEmpty() || (!always && m_out.size() < kFlushSize))
        return;
    if (!m_failed && device->write(m_out) != m_out.size())
        m_failed = true;
    m_out.clear();
}

bool CKvSvgPaintEngine::begin(QPaintDevice*)
{
    if (!device)
    {
        qWarning("CKvSvgPaintEngine::begin(): no output device");
        return false;
    }
    // A closed device is opened here; one that is already open must allow writing. The end
    // function does not close it in either case.
    if (!device->isOpen() ? !device->open(QIODevice::WriteOnly | QIODevice::Text) : !device->isWritable())
    {
        qWarning("CKvSvgPaintEngine::begin(): the output device cannot be written: %s",
                 qPrintable(device->errorString()));
        return false;
    }
    // The engine may paint several documents in turn, so nothing of the previous one may remain;
    // gradient numbers start over with each document.
    m_failed = false;
    m_groupOpen = false;
    m_groupPending = false;
    m_pendingGradient = false;
    m_gradients = 0;
    m_out.clear();
    m_out.reserve(kFlushSize + kFlushSize / 4);

    put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg");
    if (size.isValid())
    {
        put(" width=\"");
        // Pixels to millimetres: 1920 pixels at 96 dpi give 508.
        putNumber(size.width() * 25.4 / resolution);
        put("mm\" height=\"");
        putNumber(size.height() * 25.4 / resolution);
        put("mm\"\n");
    }
    if (viewBox.isValid())
    {
        put(" viewBox=\"");
        putNumbers({viewBox.left(), viewBox.top(), viewBox.width(), viewBox.height()}, ' ');
        put("\"\n");
    }
    put(" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        " version=\"1.2\" baseProfile=\"tiny\">\n");
    if (!title.isEmpty())
    {
        put("<title>");
        put(escaped(title));
        put("</title>\n");
    }
    if (!description.isEmpty())
    {
        put("<desc>");
        put(escaped(description));
        put("</desc>\n");
    }
    // Stays empty, since gradients are only known once painting has begun and are then written
    // between the groups.
    put("<defs>\n</defs>\n");
    // The initial graphics state.
    put("<g fill=\"none\" stroke=\"black\" stroke-width=\"1\" fill-rule=\"evenodd\" stroke-linecap=\"square\" "
        "stroke-linejoin=\"bevel\" >\n\n");
    flush();
    return true;
}

bool CKvSvgPaintEngine::end()
{
    // Closes the last state group, then the outer group from begin. A compact group still pending
    // has nothing drawn in it and is dropped.
    if (m_groupOpen)
        put("</g>\n");
    put("</g>\n</svg>\n");
    flush(true);
    return !m_failed;
}

void CKvSvgPaintEngine::putColour(const QColor& colour)
{
    put(colourText(colour));
}

// Writes the stroke attributes and also keeps colour and opacity in m_stroke and m_strokeOpacity,
// because drawTextItem fills its text with them.
void CKvSvgPaintEngine::putPen(const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
    {
        put("stroke=\"none\" ");
        m_stroke = "none";
        m_strokeOpacity.clear();
        return;
    }
    if (pen.style() == Qt::CustomDashLine || (pen.style() >= Qt::SolidLine && pen.style() <= Qt::DashDotDotLine))
    {
        m_stroke = colourText(pen.color());
        m_strokeOpacity.clear();
        appendNumber(m_strokeOpacity, pen.color().alphaF());
        put("stroke=\"");
        put(m_stroke);
        // An opacity of one is SVG's default, so compact markup leaves it out for an opaque
        // colour.
        if (!compactMarkup || pen.color().alpha() != 255)
        {
            put("\" stroke-opacity=\"");
            put(m_strokeOpacity);
        }
        put("\" ");
        if (pen.style() != Qt::SolidLine)
        {
            // SVG's dashes are absolute lengths, Qt's in pen widths.
            const double width = pen.widthF() == 0.0 ? 1.0 : pen.widthF();
            put("stroke-dasharray=\"");
            const QVector<qreal> pattern = pen.dashPattern();
            for (int i = 0; i < pattern.size(); ++i)
            {
                if (i > 0)
                    put(',');
                // A pattern of 4, 2 with a pen 0.5 wide becomes 2, 1.
                putNumber(pattern[i] * width);
            }
            put("\" stroke-dashoffset=\"");
            putNumber(pen.dashOffset() * width);
            put("\" ");
        }
    }
    put("stroke-width=\"");
    // Qt draws a pen of width 0 one pixel wide, while SVG would draw no stroke at all.
    putNumber(pen.widthF() == 0.0 ? 1.0 : pen.widthF());
    put("\" ");
    switch (pen.capStyle())
    {
    case Qt::FlatCap:
        put("stroke-linecap=\"butt\" ");
        break;
    case Qt::RoundCap:
        put("stroke-linecap=\"round\" ");
        break;
    default:
        put("stroke-linecap=\"square\" ");
        break;
    }
    switch (pen.joinStyle())
    {
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin:
        put("stroke-linejoin=\"miter\" stroke-miterlimit=\"");
        putNumber(pen.miterLimit());
        put("\" ");
        break;
    case Qt::RoundJoin:
        put("stroke-linejoin=\"round\" ");
        break;
    default:
        put("stroke-linejoin=\"bevel\" ");
        break;
    }
}

// Takes the next gradient number. It must run before putBrush of the same state, which refers to
// the gradient by the current count. The flag has to match the gradient's real type, as the casts
// below rely on it.
void CKvSvgPaintEngine::putGradient(const QGradient& gradient, bool radial)
{
    // Defined here, before the group that fills with it: a reference to an element defined
    // earlier in the document needs no head of definitions.
    const QByteArray name = "gradient" + QByteArray::number(++m_gradients);
    const bool objectBox = gradient.coordinateMode() == QGradient::ObjectBoundingMode ||
                           gradient.coordinateMode() == QGradient::ObjectMode;
    put(radial ? "<radialGradient " : "<linearGradient ");
    put(objectBox ? "gradientUnits=\"objectBoundingBox\" " : "gradientUnits=\"userSpaceOnUse\" ");
    if (radial)
    {
        const QRadialGradient& g = static_cast<const QRadialGradient&>(gradient);
        put("cx=\"");
        putNumber(g.center().x());
        put("\" cy=\"");
        putNumber(g.center().y());
        put("\" r=\"");
        putNumber(g.radius());
        put("\" fx=\"");
        putNumber(g.focalPoint().x());
        put("\" fy=\"");
        putNumber(g.focalPoint().y());
        put("\" ");
    }
    else
    {
        const QLinearGradient& g = static_cast<const QLinearGradient&>(gradient);
        put("x1=\"");
        putNumber(g.start().x());
        put("\" y1=\"");
        putNumber(g.start().y());
        put("\" x2=\"");
        putNumber(g.finalStop().x());
        put("\" y2=\"");
        putNumber(g.finalStop().y());
        put("\" ");
    }
    put("id=\"");
    put(name);
    put("\">\n");
    for (const QGradientStop& stop : gradient.stops())
    {
        put("    <stop offset=\"");
        putNumber(stop.first);
        put("\" stop-color=\"");
        putColour(stop.second);
        put("\" stop-opacity=\"");
        putNumber(stop.second.alphaF());
        put("\" />\n");
    }
    put(radial ? "</radialGradient>\n" : "</linearGradient>\n");
}

void CKvSvgPaintEngine::putBrush(const QBrush& brush)
{
    switch (brush.style())
    {
    case Qt::SolidPattern:
        put("fill=\"");
        putColour(brush.color());
        if (!compactMarkup || brush.color().alpha() != 255)
        {
            put("\" fill-opacity=\"");
            putNumber(brush.color().alphaF());
        }
        put("\" ");
        break;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
        put("fill=\"url(#gradient");
        put(QByteArray::number(m_gradients));
        put(")\" ");
        break;
    case Qt::NoBrush:
        put("fill=\"none\" ");
        break;
    // Other styles write no fill, so the group inherits fill none from the outer group.
    default:
        break;
    }
}

void CKvSvgPaintEngine::putFont(const QFont& font)
{
    int weight = font.weight();
    switch (weight)
    {
    case QFont::Light:
        weight = 100;
        break;
    case QFont::Normal:
        weight = 400;
        break;
    case QFont::Bold:
        weight = 700;
        break;
    default:
        weight *= 10;
        break;
    }
    put("font-family=\"");
    put(escaped(font.family()));
    put("\" font-size=\"");
    // Qt reports -1 when the size was set in points. A point is 1/72 inch, so 12 points at 96 dpi
    // are written as 16.
    if (font.pixelSize() == -1)
        putNumber(font.pointSizeF() * resolution / 72);
    else
        put(QByteArray::number(font.pixelSize()));
    if (compactMarkup)
    {
        // The normal weight and style are SVG's defaults; no group states a font.
        if (weight != 400)
        {
            put("\" font-weight=\"");
            put(QByteArray::number(weight));
        }
        // The value written last still has its quote open, whether that is the size or the weight;
        // both forms close it.
        put(font.italic() ? "\" font-style=\"italic\"" : "\"");
        return;
    }
    put("\" font-weight=\"");
    put(QByteArray::number(weight));
    put(font.italic() ? "\" font-style=\"italic\" \n" : "\" font-style=\"normal\" \n");
}

void CKvSvgPaintEngine::updateState(const QPaintEngineState& state)
{
    // Every group states the whole graphics state. In compact markup it is written before the
    // first element drawn in it: a state that nothing is drawn in (a painter's save followed by
    // another change, say) leaves no empty group behind.
    if (m_pendingGradient)
        --m_gradients;
    m_pendingGradient = false;
    m_pendingDefs.clear();
    // The put functions append to m_out. Swapping lends them the pending buffer, and the second
    // swap brings the real output back; the group tag below is built the same way.
    std::swap(m_out, m_pendingDefs);
    const QBrush brush = state.brush();
    if (brush.style() == Qt::LinearGradientPattern && brush.gradient())
        putGradient(*brush.gradient(), false);
    else if (brush.style() == Qt::RadialGradientPattern && brush.gradient())
        putGradient(*brush.gradient(), true);
    // At this point m_out is still the lent buffer, so it is empty unless a gradient was written.
    m_pendingGradient = !m_out.isEmpty();
    std::swap(m_out, m_pendingDefs);

    m_pendingGroup.clear();
    std::swap(m_out, m_pendingGroup);
    put("<g ");
    putBrush(brush);
    putPen(state.pen());
    const QTransform m = state.transform();
    if (!compactMarkup || !m.isIdentity())
    {
        put("transform=\"matrix(");
        putNumbers({m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}, ',');
        put(")\"\n");
    }
    // In compact markup each text element states its own font instead, so a change of font alone
    // does not start a new group.
    if (!compactMarkup)
        putFont(state.font());
    m_pendingOpaque = qFuzzyIsNull(state.opacity() - 1);
    if (!m_pendingOpaque)
    {
        put("opacity=\"");
        putNumber(state.opacity());
        put("\" ");
    }
    put(">\n");
    std::swap(m_out, m_pendingGroup);
    m_groupPending = true;
    if (!compactMarkup)
    {
        // Plain markup writes each state's group right away, even if nothing is drawn in it.
        openGroup();
        flush();
    }
}

// Each drawing function calls this before its first output; otherwise its element would land in
// the group of an earlier state. Without a pending state the open group simply goes on.
void CKvSvgPaintEngine::openGroup()
{
    if (!m_groupPending)
        return;
    m_groupPending = false;
    // A group of the same look as the open one goes on in it, unless a group opacity would
    // then composite the two together.
    if (compactMarkup && m_groupOpen && !m_pendingGradient && m_pendingOpaque && m_openOpaque &&
        m_pendingGroup == m_openGroup)
        return;
    // State groups are siblings inside the outer group and not nested, so no attribute or
    // transform of an earlier state carries over.
    if (m_groupOpen)
        put("</g>\n\n");
    // The gradient goes between the two groups, ahead of the tag that refers to it.
    put(m_pendingDefs);
    put(m_pendingGroup);
    m_pendingDefs.clear();
    m_pendingGradient = false;
    // Keeps the tag just written, for comparison with the next pending one; updateState clears the
    // old text left in the other buffer.
    std::swap(m_openGroup, m_pendingGroup);
    m_openOpaque = m_pendingOpaque;
    m_groupOpen = true;
}

// A cosmetic pen keeps its width whatever the transform, which SVG expresses by a stroke that does
// not scale.
const char* CKvSvgPaintEngine::vectorEffect() const
{
    return state->pen().isCosmetic() ? "non-scaling-stroke" : "none";
}

void CKvSvgPaintEngine::drawEllipse(const QRectF& r)
{
    openGroup();
    const bool circle = r.width() == r.height();
    put(circle ? "<circle" : "<ellipse");
    if (state->pen().isCosmetic())
        put(" vector-effect=\"non-scaling-stroke\"");
    const QPointF c = r.center();
    put(" cx=\"");
    putNumber(c.x());
    put("\" cy=\"");
    putNumber(c.y());
    if (circle)
    {
        put("\" r=\"");
        putNumber(r.width() / 2.0);
    }
    else
    {
        put("\" rx=\"");
        putNumber(r.width() / 2.0);
        put("\" ry=\"");
        putNumber(r.height() / 2.0);
    }
    put("\"/>\n");
    flush();
}

void CKvSvgPaintEngine::drawPath(const QPainterPath& path)
{
    openGroup();
    // The grid depends on the transform in force, so it is chosen anew for each path. A path that
    // does not fit it takes the plain form below.
    if (compactMarkup && gridFor(path))
    {
        put(state->pen().isCosmetic() ? "<path vector-effect=\"non-scaling-stroke\" " : "<path ");
        // Even-odd is the outer group's rule.
        put(path.fillRule() == Qt::OddEvenFill ? "d=\"" : "fill-rule=\"nonzero\" d=\"");
        putCompactPath(path);
        put("\"/>\n");
        flush();
        return;
    }
    put("<path vector-effect=\"");
    put(vectorEffect());
    put(path.fillRule() == Qt::OddEvenFill ? "\" fill-rule=\"evenodd\" d=\"" : "\" fill-rule=\"nonzero\" d=\"");
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type)
        {
        case QPainterPath::MoveToElement:
            put('M');
            putPoint(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            put('L');
            putPoint(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            put('C');
            putPoint(e.x, e.y);
            // Appends the curve's data points to the same command, separated by spaces, and moves
            // i past them.
            while (i + 1 < count && path.elementAt(i + 1).type == QPainterPath::CurveToDataElement)
            {
                ++i;
                put(' ');
                putPoint(path.elementAt(i).x, path.elementAt(i).y);
            }
            // Qt's generator ends every curve with a space, the path's last one too.
            if (i == count - 1)
                put(' ');
            break;
        default:
            break;
        }
        if (i != count - 1)
            put(' ');
    }
    put("\"/>\n");
    flush();
}

void CKvSvgPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount < 2)
        return;
    if (mode == PolylineMode && compactMarkup && gridFor(points, pointCount))
    {
        // As a path, which takes its lines relative to the point before; never filled.
        openGroup();
        put(state->pen().isCosmetic() ? "<path vector-effect=\"non-scaling-stroke\" " : "<path ");
        // The group's fill would otherwise also fill the area that the open line encloses.
        if (state->brush().style() != Qt::NoBrush)
            put("fill=\"none\" ");
        put("d=\"M");
        qint64 x = onGrid(points[0].x()), y = onGrid(points[0].y());
        putGridPoint(x, y);
        put('l');
        for (int i = 1; i < pointCount; ++i)
        {
            const qint64 px = onGrid(points[i].x()), py = onGrid(points[i].y());
            if (i > 1)
                put(' ');
            // The offset is taken between grid positions, as in putCompactPath, so rounding does
            // not build up along the line.
            putGridPoint(px - x, py - y);
            x = px;
            y = py;
        }
        put("\"/>\n");
        flush();
        return;
    }
    if (mode == PolylineMode)
    {
        openGroup();
        put("<polyline fill=\"none\" vector-effect=\"");
        put(vectorEffect());
        put("\" points=\"");
        for (int i = 0; i < pointCount; ++i)
        {
            putPoint(points[i].x(), points[i].y());
            put(' ');
        }
        put("\" />\n");
        flush();
        return;
    }
    QPainterPath path(points[0]);
    for (int i = 1; i < pointCount; ++i)
        path.lineTo(points[i]);
    // Adds a line back to the first point if the last one differs. The closing edge is thus an
    // ordinary path element and needs no close command.
    path.closeSubpath();
    // Other modes keep the path's default even-odd rule, which fills a convex polygon the same
    // way.
    if (mode == WindingMode)
        path.setFillRule(Qt::WindingFill);
    drawPath(path);
}

void CKvSvgPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    openGroup();
    for (int i = 0; i < rectCount; ++i)
    {
        put("<rect");
        if (state->pen().isCosmetic())
            put(" vector-effect=\"non-scaling-stroke\"");
        put(" x=\"");
        putNumber(rects[i].x());
        put("\" y=\"");
        putNumber(rects[i].y());
        put("\" width=\"");
        putNumber(rects[i].width());
        put("\" height=\"");
        putNumber(rects[i].height());
        put("\"/>\n");
    }
    flush();
}

void CKvSvgPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr)
{
    drawImage(r, pixmap.toImage(), sr);
}

void CKvSvgPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags)
{
    openGroup();
    put("<image x=\"");
    putNumber(r.x());
    put("\" y=\"");
    putNumber(r.y());
    put("\" width=\"");
    putNumber(r.width());
    put("\" height=\"");
    putNumber(r.height());
    put("\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,");
    // The picture is encoded in memory and embedded as base64, so the document needs no second
    // file. Base64 takes a third more room: 3000 bytes of PNG become 4000 characters.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    buffer.close();
    put(png.toBase64());
    put("\" />\n");
    flush();
}

void CKvSvgPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    // Qt paints text in the pen's colour, so without a pen there is nothing to show.
    if (state->pen().style() == Qt::NoPen)
        return;
    const QString text = textItem.text();
    if (text.isEmpty())
    {
        // Glyphs without their characters go as outlines.
        QPaintEngine::drawTextItem(p, textItem);
        return;
    }
    openGroup();
    // Compact, without what SVG takes by default: a position of 0, an opacity of one.
    put("<text fill=\"");
    // The pen's colour becomes the fill and the stroke is switched off, as the group's stroke
    // would otherwise outline the glyphs. The colour is the one putPen kept for the current state.
    put(m_stroke);
    if (!compactMarkup || state->pen().color().alpha() != 255)
    {
        put("\" fill-opacity=\"");
        put(m_strokeOpacity);
    }
    put("\" stroke=\"none\" xml:space=\"preserve\" ");
    if (!compactMarkup || p.x() != 0.0)
    {
        put("x=\"");
        putNumber(p.x());
        put("\" ");
    }
    if (!compactMarkup || p.y() != 0.0)
    {
        put("y=\"");
        putNumber(p.y());
        put("\" ");
    }
    // The item's own font is stated on the element and overrides any font of the group.
    putFont(textItem.font());
    put(compactMarkup ? ">" : " >");
    put(escaped(text));
    put("</text>\n");
    flush();
}
