/*
 * Turns QPainter calls into PDF content operators, gathered in m_out and handed to the device in
 * chunks. updateState() merely records pen, brush, matrix, opacity and clips; a primitive then
 * calls prepare() and the write methods, which compare with what the content last set and write
 * the differences. Geometry is mapped to device pixels here, except where a pen would be distorted
 * by the matrix, which is then written to the page instead. A page opens with two saved states:
 * the outer guards the page, the inner is dropped and reopened to change the clip.
 */
#include "KvPdfPaintEngine.h"

#include "KvPdfFormat.h"
#include "KvPdfPageDevice.h"

#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A page's content is handed to the deflater in chunks of about this many bytes.
const size_t kChunkBytes = size_t(2) << 20;
// Lengths in device pixels are written to a hundredth of a pixel.
const double kHundredths = 100.0;

QPaintEngine::PaintEngineFeatures pdfFeatures()
{
    return QPaintEngine::PaintEngineFeatures(QPaintEngine::AllFeatures & ~QPaintEngine::PerspectiveTransform &
                                             ~QPaintEngine::ConicalGradientFill & ~QPaintEngine::PorterDuff);
}

// A colour component's text, "0" to "1" with three decimals.
struct ComponentTexts
{
    std::string text[256];
    ComponentTexts()
    {
        // Component 128 becomes 0.502. The table spares formatting numbers at each change of
        // colour.
        for (int i = 0; i < 256; ++i)
            KvPdfFormat::appendNumber(text[i], i / 255.0, 3);
    }
};
const ComponentTexts& componentTexts()
{
    static const ComponentTexts texts;
    return texts;
}

int alphaOf(const QColor& c, double opacity)
{
    // Alpha 255 at opacity 0.5 is 127.5 and rounds to 128. The clamp keeps the value in a byte,
    // which the device's combined stroke and fill key depends on.
    return std::max(0, std::min(255, int(std::lround(c.alpha() * opacity))));
}

bool same(double a, double b)
{
    // The tolerance is relative for values above 1 and absolute below, so numbers near zero still
    // compare as equal.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}
} // namespace

CKvPdfPaintEngine::CKvPdfPaintEngine(CKvPdfPageDevice& device) : QPaintEngine(pdfFeatures()), m_device(device) {}

CKvPdfPaintEngine::~CKvPdfPaintEngine() = default;

bool CKvPdfPaintEngine::begin(QPaintDevice*)
{
    // Forgets the state of an earlier painter; QPainter reports its own through updateState()
    // before it draws.
    m_pen = QPen();
    m_brush = QBrush();
    m_matrix = QTransform();
    m_similarity = true;
    m_scale = 1.0;
    m_opacity = 1.0;
    m_clips.clear();
    m_clipEnabled = false;
    m_clipsEmpty = true;
    if (!m_pageOpen)
        startPage();
    return !m_device.Failed();
}

bool CKvPdfPaintEngine::end()
{
    // The page closes with the painter, so another painter on the same device begins a new page.
    EndPages();
    return !m_device.Failed();
}

void CKvPdfPaintEngine::NextPage()
{
    if (m_pageOpen)
        endPage();
    startPage();
}

void CKvPdfPaintEngine::EndPages()
{
    if (m_pageOpen)
        endPage();
}

void CKvPdfPaintEngine::startPage()
{
    m_device.PageStarted();
    m_pageOpen = true;
    m_out.reserve(kChunkBytes + kChunkBytes / 8);
    // Device pixels (y down from the paper's top) onto the page, in its user unit.
    const double unit = m_device.UserUnit();
    // At 300 dpi with a unit of 1 a pixel is 0.24 units; with a unit of 2 it is 0.12.
    const double scale = 72.0 / m_device.Resolution() / unit;
    m_out += "q\n";
    KvPdfFormat::appendNumber(m_out, scale, 9);
    m_out += " 0 0 ";
    KvPdfFormat::appendNumber(m_out, -scale, 9);
    m_out += " 0 ";
    KvPdfFormat::appendNumber(m_out, m_device.SizeUnits().height(), 6);
    // The second q is the level that writeClip() leaves with Q; without it, that Q would take away
    // the base matrix just written.
    m_out += " cm\nq\n";
    // Makes the first primitive call writeClip(), which also sets the recorded state to a new
    // page's defaults, so nothing is carried over from the page before.
    m_clipDirty = true;
    m_stateKnown = false;
}

void CKvPdfPaintEngine::endPage()
{
    // Closes the clip level and then the base matrix level. The content is given before
    // PageEnded(), while the device still counts chunks for this page.
    m_out += "Q\nQ\n";
    m_device.GiveContent(m_out);
    m_out.clear();
    m_device.PageEnded();
    m_pageOpen = false;
}

void CKvPdfPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
    {
        // Taken before the clip below, which is mapped with the matrix that came in the same
        // update.
        m_matrix = state.transform();
        const double a = m_matrix.m11(), b = m_matrix.m12(), c = m_matrix.m21(), d = m_matrix.m22();
        // True for rotation with one scale for both axes, with or without mirroring. Scaling by 2
        // and 2 passes; 2 and 1 does not, since a round pen would become an ellipse.
        m_similarity = (same(a, d) && same(b, -c)) || (same(a, -d) && same(b, c));
        // The root of the determinant is the factor for lengths: entries 3, 4, -4, 3 give 25 and
        // so 5.
        m_scale = std::sqrt(std::fabs(a * d - b * c));
    }
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();
    if (flags & (DirtyClipPath | DirtyClipRegion))
    {
        QPainterPath path;
        // Clips are kept in device pixels as of the moment they are set, so a later change of the
        // matrix does not move them.
        if (flags & DirtyClipPath)
            path = m_matrix.map(state.clipPath());
        else
        {
            path.addRegion(state.clipRegion());
            path = m_matrix.map(path);
        }
        switch (state.clipOperation())
        {
        case Qt::NoClip:
            m_clips.clear();
            m_clipEnabled = false;
            break;
        case Qt::ReplaceClip:
            m_clips.assign(1, path);
            m_clipEnabled = true;
            break;
        case Qt::IntersectClip:
            // The list stands for the intersection of its paths; writeClip() writes them one after
            // another.
            m_clips.push_back(path);
            m_clipEnabled = true;
            break;
        }
        m_clipDirty = true;
        m_clipsEmpty = m_clips.empty();
        // One empty path makes the whole intersection empty.
        for (const QPainterPath& clip : m_clips)
            m_clipsEmpty = m_clipsEmpty || clip.isEmpty();
    }
    if (flags & DirtyClipEnabled)
    {
        // Handled after the clip operation, so that the painter's own switch has the last word
        // when both change at once.
        m_clipEnabled = state.isClipEnabled();
        m_clipDirty = true;
    }
}

namespace
{
// Room for a number as number() writes it.
const size_t kNumberRoom = 72;

// Two decimal digits of each number below a hundred.
const char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                           "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                           "8081828384858687888990919293949596979899";

// The digits of u written backwards to end before `p`, two at a time; their start returned.
template <class Unsigned>
char* digitsBefore(char* p, Unsigned u)
{
    // 12345 is written as 45, then 23, then a single 1. A pair starts at twice its value in the
    // table.
    while (u >= 100)
    {
        const unsigned pair = unsigned(u % 100);
        u /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (u >= 10)
    {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * unsigned(u), 2);
    }
    else
        *--p = char('0' + unsigned(u));
    return p;
}

// The value, a length in device pixels, to a hundredth, trailing zeros left out ("0" for
// what rounds to nothing and for what is not finite): written at `out`, the end returned.
char* writeHundredths(char* out, double v)
{
    const double scaled = v * kHundredths;
    // Negated so that NaN takes this branch too. Below the limit the scaled value stays under
    // 2^53, where whole numbers are exact in a double.
    if (!(std::fabs(scaled) < 9e15))
    {
        std::string text;
        KvPdfFormat::appendNumber(text, std::isfinite(v) ? v : 0.0, 2);
        const size_t n = std::min(text.size(), kNumberRoom);
        std::memcpy(out, text.data(), n);
        return out + n;
    }
    // Rounded half away from zero; the fraction of a double of this size is exact.
    long long n = static_cast<long long>(scaled);
    // The cast cuts towards zero, so the rest carries the sign: 0.125 scales to 12.5, is cut to 12
    // and rounds up to 13, written 0.13.
    const double rest = scaled - double(n);
    if (rest >= 0.5)
        ++n;
    else if (rest <= -0.5)
        --n;
    // Tested after rounding, so that a tiny negative value gives 0 and not -0.
    if (n == 0)
    {
        *out = '0';
        return out + 1;
    }
    char buffer[32];
    char* const end = buffer + sizeof(buffer);
    char* p = end;
    const bool negative = n < 0;
    unsigned long long u = negative ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    const unsigned fraction = unsigned(u % 100);
    u /= 100;
    // The digits are built from the end backwards. 1250 hundredths become 12.5 and 1205 become
    // 12.05; whole pixels get no decimal point.
    if (fraction != 0)
    {
        if (fraction % 10 != 0)
        {
            p -= 2;
            std::memcpy(p, kDigitPairs + 2 * fraction, 2);
        }
        else
            *--p = char('0' + fraction / 10);
        *--p = '.';
    }
    // Writes 0 when no whole pixels are left, so a fraction has a digit before its point. Values
    // that fit 32 bits use the narrower division.
    p = u <= 0xFFFFFFFFull ? digitsBefore(p, unsigned(u)) : digitsBefore(p, u);
    if (negative)
        *--p = '-';
    const size_t length = size_t(end - p);
    std::memcpy(out, p, length);
    return out + length;
}
} // namespace

void CKvPdfPaintEngine::number(double v)
{
    char buffer[kNumberRoom];
    m_out.append(buffer, size_t(writeHundredths(buffer, v) - buffer));
}

void CKvPdfPaintEngine::point(double x, double y, const char* op)
{
    // Both numbers and the operator in one piece.
    char buffer[2 * kNumberRoom + 8];
    char* p = writeHundredths(buffer, x);
    *p++ = ' ';
    p = writeHundredths(p, y);
    *p++ = ' ';
    // The operator has to be short: beyond the two numbers the buffer has 8 bytes, and two of them
    // are taken by the spaces.
    while (*op)
        *p++ = *op++;
    m_out.append(buffer, size_t(p - buffer));
}

void CKvPdfPaintEngine::pointMapped(double x, double y, const char* op)
{
    // Only the affine part of the matrix is applied; pdfFeatures() leaves perspective out.
    point(m_matrix.m11() * x + m_matrix.m21() * y + m_matrix.dx(), m_matrix.m12() * x + m_matrix.m22() * y + m_matrix.dy(),
          op);
}

void CKvPdfPaintEngine::writeClip()
{
    m_clipDirty = false;
    // PDF can narrow a clip but not widen it, so the old one goes by restoring the saved state,
    // and a new state is saved for the next change.
    m_out += "Q q\n";
    if (m_clipEnabled && !m_clipsEmpty)
        for (const QPainterPath& clip : m_clips)
        {
            // The clips are in device pixels already, hence not mapped. Each W cuts the clip left
            // by the one before; n ends the path without painting it.
            pathElements(clip, false);
            m_out += clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
        }
    // After Q the content is in the page's first state.
    m_stateKnown = true;
    // These are PDF's initial values: black, opaque, a line one unit wide, butt caps, miter joins,
    // a miter limit of 10 and no dashes. They must agree with what Q restores, or a needed
    // operator would be skipped.
    m_strokeColor = m_fillColor = qRgb(0, 0, 0);
    m_strokeAlpha = m_fillAlpha = 255;
    m_lineWidth = 1.0;
    m_cap = m_join = 0;
    m_miter = 10.0;
    m_dashWritten.clear();
}

void CKvPdfPaintEngine::writeColor(const QColor& c, bool stroke)
{
    // The colour's alpha is dropped here, as opacity goes through writeAlpha().
    const QRgb rgb = c.rgb() & 0xFFFFFFu;
    QRgb& current = stroke ? m_strokeColor : m_fillColor;
    if (m_stateKnown && (current & 0xFFFFFFu) == rgb)
        return;
    current = rgb;
    const ComponentTexts& texts = componentTexts();
    m_out += texts.text[qRed(rgb)];
    m_out += ' ';
    m_out += texts.text[qGreen(rgb)];
    m_out += ' ';
    m_out += texts.text[qBlue(rgb)];
    m_out += stroke ? " RG\n" : " rg\n";
}

void CKvPdfPaintEngine::writeAlpha(int stroke, int fill)
{
    // One graphics state sets both opacities, so a change of either names a new pair. As both go
    // back to 255 at the start of a page, a page asks for its states afresh and gets them into its
    // own resources.
    if (stroke == m_strokeAlpha && fill == m_fillAlpha)
        return;
    m_strokeAlpha = stroke;
    m_fillAlpha = fill;
    m_out += m_device.AlphaState(stroke, fill);
    m_out += " gs\n";
}

bool CKvPdfPaintEngine::deviceWidth(double& width) const
{
    width = m_pen.widthF();
    // Such pens do not scale with the painter, so their width is in pixels already.
    if (m_pen.isCosmetic() || width == 0.0)
        return true;
    // No single width fits a pen that the matrix distorts; false tells the caller to draw under
    // the matrix itself.
    if (!m_similarity)
        return false;
    // A pen of 0.5 under a scale of 4 is 2 pixels wide.
    width *= m_scale;
    return true;
}

void CKvPdfPaintEngine::writeStrokeState(double width)
{
    // The width is in the space the path is written in: device pixels, or the painter's units when
    // paintPrimitive() has written the matrix.
    if (!same(width, m_lineWidth))
    {
        m_lineWidth = width;
        KvPdfFormat::appendNumber(m_out, width, 3);
        m_out += " w\n";
    }
    int cap = 0, join = 0;
    switch (m_pen.capStyle())
    {
    case Qt::SquareCap:
        cap = 2;
        break;
    case Qt::RoundCap:
        cap = 1;
        break;
    default:
        break;
    }
    switch (m_pen.joinStyle())
    {
    case Qt::RoundJoin:
        join = 1;
        break;
    case Qt::BevelJoin:
        join = 2;
        break;
    default:
        break;
    }
    if (cap != m_cap)
    {
        m_cap = cap;
        m_out += char('0' + cap);
        m_out += " J\n";
    }
    if (join != m_join)
    {
        m_join = join;
        m_out += char('0' + join);
        m_out += " j\n";
    }
    // The limit matters to miter joins alone; for other joins the recorded value stays as the
    // content has it.
    if (join == 0 && !same(m_pen.miterLimit(), m_miter))
    {
        m_miter = m_pen.miterLimit();
        KvPdfFormat::appendNumber(m_out, std::max(1.0, m_miter), 3);
        m_out += " M\n";
    }
    m_dash.clear();
    if (m_pen.style() != Qt::SolidLine && m_pen.style() != Qt::NoPen)
    {
        // Dashes are given in pen widths (the thinnest pen one pixel wide).
        const double unit = std::max(width, m_pen.isCosmetic() || m_pen.widthF() == 0.0 ? 1.0 : 1e-9);
        m_dash = "[";
        // A pen 2 pixels wide with the pattern 4 2 gives dashes of 8 and gaps of 4 pixels.
        for (qreal length : m_pen.dashPattern())
        {
            KvPdfFormat::appendNumber(m_dash, length * unit, 3);
            m_dash += ' ';
        }
        m_dash += "] ";
        KvPdfFormat::appendNumber(m_dash, m_pen.dashOffset() * unit, 3);
        m_dash += " d\n";
    }
    // An empty text stands for a solid line, and the operator that ends dashing is written just
    // when dashes were in force.
    if (m_dash != m_dashWritten)
    {
        m_out += m_dash.empty() ? "[] 0 d\n" : m_dash;
        m_dashWritten = m_dash;
    }
}

bool CKvPdfPaintEngine::prepare(int paint)
{
    // The clip comes before colours and line settings, since its Q would undo them. It is written
    // even when there is nothing to paint.
    if (m_clipDirty)
        writeClip();
    // A clip of nothing shows nothing (and is no path PDF could clip with).
    if (m_clipEnabled && m_clipsEmpty)
        return false;
    return paint != 0;
}

void CKvPdfPaintEngine::pathElements(const QPainterPath& path, bool mapped)
{
    const int count = path.elementCount();
    int start = -1;
    auto closeIfClosed = [&](int last)
    {
        // QPainterPath has no element for closing, so a subpath that ends exactly on its start is
        // taken as closed. Without h a stroke would show two caps there instead of a join.
        if (start >= 0 && last > start)
        {
            const QPainterPath::Element& a = path.elementAt(start);
            const QPainterPath::Element& b = path.elementAt(last);
            if (a.x == b.x && a.y == b.y)
                m_out += "h\n";
        }
    };
    for (int i = 0; i < count; ++i)
    {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type)
        {
        case QPainterPath::MoveToElement:
            closeIfClosed(i - 1);
            start = i;
            mapped ? pointMapped(e.x, e.y, "m\n") : point(e.x, e.y, "m\n");
            break;
        case QPainterPath::LineToElement:
            mapped ? pointMapped(e.x, e.y, "l\n") : point(e.x, e.y, "l\n");
            break;
        case QPainterPath::CurveToElement:
            // A curve is three elements in a row, two control points and the end. They are read
            // together and the index skips the last two; a curve cut short is left out.
            if (i + 2 < count)
            {
                for (int k = 0; k < 3; ++k)
                {
                    const QPainterPath::Element& c = path.elementAt(i + k);
                    mapped ? pointMapped(c.x, c.y) : point(c.x, c.y);
                }
                m_out += "c\n";
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    // The last subpath has no following move to close it.
    closeIfClosed(count - 1);
}

void CKvPdfPaintEngine::polygonElements(const QPointF* points, int count, bool close, bool mapped)
{
    for (int i = 0; i < count; ++i)
    {
        const char* op = i == 0 ? "m\n" : "l\n";
        mapped ? pointMapped(points[i].x(), points[i].y(), op) : point(points[i].x(), points[i].y(), op);
    }
    if (close)
        m_out += "h\n";
}

void CKvPdfPaintEngine::paintOperator(int paint, bool oddEven)
{
    if (paint == kStroke)
        m_out += "S\n";
    else if (paint == kFill)
        m_out += oddEven ? "f*\n" : "f\n";
    else
        m_out += oddEven ? "B*\n" : "B\n";
}

void CKvPdfPaintEngine::primitiveDone()
{
    // Called between primitives, so a chunk does not end inside a path or a text object. The
    // streams of a page are read as one, so the recorded graphics state stays valid in the next
    // chunk.
    if (m_out.size() >= kChunkBytes)
    {
        m_device.GiveContent(m_out);
        m_out.clear();
        // The next chunk in room of its own size: grown by doubling, every chunk would hold
        // twice its size while it waits to be compressed.
        m_out.reserve(kChunkBytes + kChunkBytes / 8);
    }
}

// A primitive stroked and filled as pen and brush say: `elements` writes its path, in device
// pixels (true) or in the painter's space.
template <class Elements>
void CKvPdfPaintEngine::paintPrimitive(int paintMask, bool oddEven, const Elements& elements)
{
    int paint = paintMask;
    const int strokeAlpha = alphaOf(m_pen.color(), m_opacity);
    const int fillAlpha = alphaOf(m_brush.color(), m_opacity);
    // What would not show is taken off, so that a path with an invisible outline is just filled.
    if ((paint & kStroke) && (m_pen.style() == Qt::NoPen || strokeAlpha == 0))
        paint &= ~kStroke;
    if ((paint & kFill) && (m_brush.style() == Qt::NoBrush || fillAlpha == 0))
        paint &= ~kFill;
    if (!prepare(paint))
        return;
    // Colours and opacity are written before the path, as PDF allows no such operators between a
    // path's construction and its painting.
    if (paint & kStroke)
        writeColor(m_pen.color(), true);
    if (paint & kFill)
        writeColor(m_brush.color(), false);
    // The opacity of a part that is not painted keeps its recorded value, which avoids needless
    // state changes.
    writeAlpha((paint & kStroke) ? strokeAlpha : m_strokeAlpha, (paint & kFill) ? fillAlpha : m_fillAlpha);
    double width = 0.0;
    // Without a stroke there is no pen to distort, so a fill is mapped under any matrix.
    const bool mapped = !(paint & kStroke) || deviceWidth(width);
    if (mapped)
    {
        if (paint & kStroke)
            writeStrokeState(width);
        elements(true);
        paintOperator(paint, oddEven);
    }
    else
    {
        // Under the painter's matrix: the pen keeps its shape in the painter's space.
        const double lineWidth = m_lineWidth, miter = m_miter;
        const int cap = m_cap, join = m_join;
        const std::string dash = m_dashWritten;
        m_out += "q\n";
        const double entries[6] = {m_matrix.m11(), m_matrix.m12(), m_matrix.m21(),
                                   m_matrix.m22(), m_matrix.dx(),  m_matrix.dy()};
        for (double v : entries)
        {
            KvPdfFormat::appendNumber(m_out, v, 6);
            m_out += ' ';
        }
        m_out += "cm\n";
        // The width is the pen's own, unscaled: the matrix written above does the scaling,
        // unevenly where it is uneven.
        writeStrokeState(m_pen.widthF());
        elements(false);
        paintOperator(paint, oddEven);
        m_out += "Q\n";
        // Q brings back the reader's line settings, so the record has to go back as well. Colours
        // and opacity were written before q and stay in force.
        m_lineWidth = lineWidth;
        m_miter = miter;
        m_cap = cap;
        m_join = join;
        m_dashWritten = dash;
    }
    primitiveDone();
}

void CKvPdfPaintEngine::drawPath(const QPainterPath& path)
{
    if (path.isEmpty())
        return;
    paintPrimitive(kStroke | kFill, path.fillRule() == Qt::OddEvenFill,
                 [&](bool mapped) { pathElements(path, mapped); });
}

void CKvPdfPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount <= 0)
        return;
    const bool polyline = mode == PolylineMode;
    // Every mode but odd-even fills by the nonzero rule. A polyline is stroked, not filled, and
    // stays open.
    paintPrimitive(polyline ? int(kStroke) : kStroke | kFill, mode == OddEvenMode,
                 [&](bool mapped) { polygonElements(points, pointCount, !polyline, mapped); });
}

void CKvPdfPaintEngine::drawLines(const QLineF* lines, int lineCount)
{
    if (lineCount <= 0)
        return;
    paintPrimitive(kStroke, false,
                 [&](bool mapped)
                 {
                     // All the lines go into one path with one stroke, so translucent lines do not
                     // darken where they cross.
                     for (int i = 0; i < lineCount; ++i)
                     {
                         const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
                         polygonElements(ends, 2, false, mapped);
                     }
                 });
}

void CKvPdfPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    if (rectCount <= 0)
        return;
    // Without rotation or shear a rectangle stays one, and the short re operator can write it.
    const bool upright = m_matrix.m12() == 0.0 && m_matrix.m21() == 0.0;
    paintPrimitive(kStroke | kFill, false,
                 [&](bool mapped)
                 {
                     for (int i = 0; i < rectCount; ++i)
                     {
                         const QRectF& r = rects[i];
                         if (mapped && upright)
                         {
                             // mapRect() gives a rectangle with positive sides even when the
                             // matrix mirrors: scaled by -2 both ways, 1 1 10 5 becomes -22 -12 20
                             // 10.
                             const QRectF d = m_matrix.mapRect(r);
                             point(d.x(), d.y());
                             number(d.width());
                             m_out += ' ';
                             number(d.height());
                             m_out += " re\n";
                             continue;
                         }
                         const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
                         polygonElements(corners, 4, true, mapped);
                     }
                 });
}

void CKvPdfPaintEngine::drawPoints(const QPointF* points, int pointCount)
{
    if (pointCount <= 0)
        return;
    // A point is a line of no length, drawn with the pen's caps.
    paintPrimitive(kStroke, false,
                 [&](bool mapped)
                 {
                     for (int i = 0; i < pointCount; ++i)
                     {
                         const QPointF p = mapped ? m_matrix.map(points[i]) : points[i];
                         point(p.x(), p.y(), "m\n");
                         point(p.x(), p.y() + 0.001, "l\n");
                     }
                 });
}

void CKvPdfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    const QString text = textItem.text();
    if (text.isEmpty())
        return;
    const QFont font = textItem.font();
    // Text set right to left, or spaced otherwise than its glyphs advance, is laid out by Qt
    // in ways the glyphs' advances do not tell.
    const bool asAdvanced = !(textItem.renderFlags() & QTextItem::RightToLeft) && font.letterSpacing() == 0.0 &&
                            font.wordSpacing() == 0.0 &&
                            (font.stretch() == 0 || font.stretch() == QFont::Unstretched);
    std::vector<CKvPdfOutlineText::Glyph> glyphs;
    // Glyphs() also refuses fonts without outlines and texts with a character the font lacks, so a
    // text is written wholly as text or wholly as shapes.
    if (!asAdvanced || !m_device.OutlineText().Glyphs(font, text, glyphs))
    {
        // Painted as the glyphs' outlines, from the fonts Qt takes them from.
        QPaintEngine::drawTextItem(p, textItem);
        return;
    }
    if (!prepare(kFill))
        return;
    // A font of 12 points at 300 dpi is 50 pixels in size.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_device.Resolution() / 72.0;
    if (!(size > 0.0))
        return;
    // Text painted in no colour is there to be found: it is written invisible.
    const int alpha = alphaOf(m_pen.color(), m_opacity);
    if (alpha > 0)
    {
        writeColor(m_pen.color(), false);
        writeAlpha(m_strokeAlpha, alpha);
    }
    // Text space: y up, one unit the font's size.
    const QTransform toDevice = QTransform(size, 0.0, 0.0, -size, p.x(), p.y()) * m_matrix;
    // Mode 3 neither fills nor strokes the glyphs, so no colour or opacity is written for such
    // text.
    m_out += alpha > 0 ? "BT\n" : "BT\n3 Tr\n";
    int current = -1;
    bool open = false;
    double advance = 0.0; // in thousandths of the size
    for (const CKvPdfOutlineText::Glyph& glyph : glyphs)
    {
        // The glyphs of one text may lie in several fonts, as each holds 256 codes. A run of the
        // same font is one string; a change ends it and starts another.
        if (glyph.font != current)
        {
            if (open)
                m_out += ") Tj\n";
            current = glyph.font;
            // Puts the font among the page's resources; the Tf below could not find its name
            // otherwise.
            m_device.UsesFont(current);
            m_out += m_device.OutlineText().FontName(current);
            m_out += " 1 Tf\n";
            // Tm replaces the position, so a new run is placed by the advances so far: 500 and 600
            // thousandths put it at 1.1 units, 55 pixels at a size of 50.
            const QTransform at = QTransform::fromTranslate(advance / 1000.0, 0.0) * toDevice;
            const double entries[6] = {at.m11(), at.m12(), at.m21(), at.m22(), at.dx(), at.dy()};
            for (int k = 0; k < 6; ++k)
            {
                // The first four entries multiply the glyphs' coordinates and get five decimals;
                // the position is in pixels, where two are enough.
                KvPdfFormat::appendNumber(m_out, entries[k], k < 4 ? 5 : 2);
                m_out += ' ';
            }
            m_out += "Tm\n(";
            open = true;
        }
        KvPdfFormat::appendStringByte(m_out, glyph.code);
        advance += glyph.advance;
    }
    if (open)
        m_out += ") Tj\n";
    // The rendering mode outlives ET, so it is set back, or later text would be invisible too.
    m_out += alpha > 0 ? "ET\n" : "0 Tr\nET\n";
    primitiveDone();
}

void CKvPdfPaintEngine::drawPixmap(const QRectF&, const QPixmap&, const QRectF&) {}
