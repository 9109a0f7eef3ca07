#include "KvGDIContext.h"

#include "KvOutlineFont.h"
#include "KvQtPainterUtils.h"
#include "KvTextFont.h"
#include "KvView.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

CKvGDIContext::CKvGDIContext(bool recordVisiblePoints) : CKvGsMetafileContext(recordVisiblePoints) {}

CKvGDIContext::~CKvGDIContext()
{
    if (m_saved && m_painter)
        m_painter->restore();
}

void CKvGDIContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    CKvGsMetafileContext::BeginUpdate(drawInfo);
    m_penDirty = true;
    m_haveDeviceClip = false;
    if (!m_painter)
        return;
    m_painter->save();
    m_saved = true;
    m_painter->setRenderHint(QPainter::TextAntialiasing, m_textAntialiasing);
    if (drawInfo.GetView())
        KvQtPainterUtils::SetClip(drawInfo.GetView(), this, m_painter,
                                  KvQtPainterUtils::kClipPainterToViewport |
                                      KvQtPainterUtils::kClipToPlotArea);
}

void CKvGDIContext::EndUpdate()
{
    while (HasClipBoundary())
        PopClipBoundary();
    m_haveDeviceClip = false;
    m_deviceClip.reset();
    if (m_saved && m_painter)
        m_painter->restore();
    m_saved = false;
    CKvGsMetafileContext::EndUpdate();
}

void CKvGDIContext::ClearBackground(ODCOLORREF color)
{
    if (m_painter)
        m_painter->fillRect(m_painter->window(),
                            QColor(ODGETRED(color), ODGETGREEN(color), ODGETBLUE(color)));
}

void CKvGDIContext::OnTraitsModified()
{
    m_penDirty = true;
}

void CKvGDIContext::applyPen()
{
    if (!m_penDirty)
        return;
    m_penDirty = false;
    const ODCOLORREF c = GetEffectiveColor();
    const double width = GetEffectivePenWidth();
    if (m_penMade && c == m_penColorRef && width == m_penWidth)
        return;
    m_penMade = true;
    m_penColorRef = c;
    m_penWidth = width;
    m_color = QColor(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
    m_pen = QPen(m_color);
    // Below one output unit the thinnest pen is used.
    m_pen.setWidthF(width >= 1.0 ? width : 0.0);
    m_pen.setCosmetic(width < 1.0);
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
    // A fill is outlined with the thinnest pen of its colour, so that thin fills show; kept
    // with the pen, so that fill after fill the painter is handed the very same pen and brush.
    m_fillPen = QPen(m_color, 0);
    m_fillBrush = QBrush(m_color);
}

const QVector<QPointF>& CKvGDIContext::toQt(OdInt32 numPoints, const OdGePoint3d* points)
{
    m_points.resize(numPoints);
    QPointF* out = m_points.data();
    for (OdInt32 i = 0; i < numPoints; ++i)
        out[i] = QPointF(points[i].x, points[i].y);
    return m_points;
}

void CKvGDIContext::polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList)
{
    if (!m_painter || numPoints <= 0 || CheckRegenAbort())
        return;
    applyPen();
    m_painter->setPen(m_pen);
    if (numPoints == 1)
    {
        m_painter->drawPoint(QPointF(vertexList[0].x, vertexList[0].y));
        return;
    }
    const QVector<QPointF>& pts = toQt(numPoints, vertexList);
    m_painter->drawPolyline(pts.constData(), pts.size());
}

bool CKvGDIContext::TakesCurves() const
{
    const QPaintEngine* engine = m_painter ? m_painter->paintEngine() : nullptr;
    if (!engine)
        return false;
    switch (engine->type())
    {
    case QPaintEngine::Pdf:
    case QPaintEngine::SVG:
    case QPaintEngine::PostScript:
    case QPaintEngine::MacPrinter:
    case QPaintEngine::Picture:
    case QPaintEngine::User:
        return true;
    default:
        // Raster engines flatten curves themselves; the tessellation for their pixels is ours.
        return false;
    }
}

void CKvGDIContext::curveOut(const CKvCurvePath& path)
{
    if (!m_painter || path.isEmpty())
        return;
    applyPen();
    m_painter->setPen(m_pen);
    // One path kept from curve to curve: its room is not made again for each.
    QPainterPath& qpath = m_curvePath;
    qpath.clear();
    qpath.moveTo(QPointF(path.points[0].x, path.points[0].y));
    size_t at = 1;
    for (bool cubic : path.cubic)
    {
        const OdGePoint3d* p = &path.points[at];
        if (cubic)
        {
            qpath.cubicTo(QPointF(p[0].x, p[0].y), QPointF(p[1].x, p[1].y), QPointF(p[2].x, p[2].y));
            at += 3;
        }
        else
        {
            qpath.lineTo(QPointF(p[0].x, p[0].y));
            at += 1;
        }
    }
    if (m_painter->brush().style() != Qt::NoBrush)
        m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(qpath);
}

void CKvGDIContext::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d*)
{
    if (!m_painter || numPoints < 3 || CheckRegenAbort())
        return;
    applyPen();
    if (m_lineTextSink)
    {
        // Before the points are taken: painting the text under the fill reuses their buffer.
        double x0 = vertexList[0].x, y0 = vertexList[0].y, x1 = x0, y1 = y0;
        for (OdInt32 i = 1; i < numPoints; ++i)
        {
            x0 = std::min(x0, vertexList[i].x);
            x1 = std::max(x1, vertexList[i].x);
            y0 = std::min(y0, vertexList[i].y);
            y1 = std::max(y1, vertexList[i].y);
        }
        paintLineTextUnder(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
    const QVector<QPointF>& pts = toQt(numPoints, vertexList);
    m_painter->setPen(m_fillPen);
    m_painter->setBrush(m_fillBrush);
    m_painter->drawPolygon(pts.constData(), pts.size(), Qt::OddEvenFill);
    m_painter->setBrush(Qt::NoBrush);
}

void CKvGDIContext::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal)
{
    const OdGePoint3d tri[3] = {vertexDataList()[vertexIndices[0]], vertexDataList()[vertexIndices[1]],
                                vertexDataList()[vertexIndices[2]]};
    polygonOut(3, tri, pNormal);
}

void CKvGDIContext::shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList)
{
    if (!m_painter || CheckRegenAbort())
        return;
    applyPen();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (OdInt32 l = 0; l < numLoops; ++l)
    {
        const QVector<QPointF>& pts = toQt(counts[l], vertexList);
        path.addPolygon(QPolygonF(pts));
        path.closeSubpath();
        vertexList += counts[l];
    }
    if (m_lineTextSink)
        paintLineTextUnder(path.controlPointRect());
    m_painter->setPen(m_fillPen);
    m_painter->setBrush(m_fillBrush);
    m_painter->drawPath(path);
    m_painter->setBrush(Qt::NoBrush);
}

void CKvGDIContext::textOut(const CKvTextRun& text)
{
    if (!m_painter || CheckRegenAbort())
        return;
    const CKvOutlineFont* outline =
        text.lineFont ? nullptr : CKvTextFont::ForStyle(text.fontFile.c_str(), false).OutlineFont();
    if (text.lineFont && m_lineTextSink && handOverLineText(text))
        return;
    if (!m_ttfAsText || !outline)
    {
        // Strokes of line fonts with the pen, glyph outlines filled. A vector file takes a
        // run's strokes as one path; a raster engine draws them as fast one by one.
        if (TakesCurves())
            paintTextStrokes(text);
        else
            CKvGsMetafileContext::textOut(text);
        if (text.lineFont && m_searchableLineText)
            searchableText(text);
        return;
    }
    applyPen();
    const OdGeMatrix3d& m = text.textToOutput;
    // The text frame (y up, one unit a capital's height) onto the painter, with the font's
    // y downward turned back.
    const double s = 1.0 / outline->PixelsPerCapHeight();
    const QTransform toOutput(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                              m.entry[1][3]);
    const QTransform t = QTransform::fromScale(s, -s) * toOutput;
    if (m_textFontOf != outline)
    {
        m_textFont = outline->TextFont();
        // Unshaped, the glyphs advance as the outlines do and no ligature replaces letters
        // (the text must read back as it was written).
        m_textFont.setKerning(false);
        m_textFontOf = outline;
    }
    QFont& font = m_textFont;
    font.setStyleStrategy(QFont::StyleStrategy((m_textAntialiasing ? QFont::PreferAntialias : QFont::NoAntialias) |
                                               QFont::PreferNoShaping));
    const QString str = QString::fromWCharArray(text.text.c_str(), text.text.getLength());
    if (m_lineTextSink)
    {
        // The glyphs' cell: a capital's height above the baseline and below it, along the
        // run's advance.
        const double advance = TextAdvance(text.text, text.fontFile, false);
        paintLineTextUnder(toOutput.mapRect(QRectF(-0.5, -1.0, advance + 1.0, 3.0)));
    }
    m_painter->save();
    m_painter->setTransform(t, true);
    m_painter->setPen(m_color);
    m_painter->setFont(font);
    m_painter->drawText(QPointF(0, 0), str);
    m_painter->restore();
}

void CKvGDIContext::paintTextStrokes(const CKvTextRun& text)
{
    applyPen();
    // The run's strokes go to the painter as one path of as many subpaths: one draw call, and
    // one element in a vector file, instead of one for each stroke.
    QPainterPath& strokes = m_textStrokes;
    strokes.clear();
    const auto paintStrokes = [&]()
    {
        if (strokes.isEmpty())
            return;
        m_painter->setPen(m_pen);
        if (m_painter->brush().style() != Qt::NoBrush)
            m_painter->setBrush(Qt::NoBrush);
        m_painter->drawPath(strokes);
        strokes.clear();
    };
    ShapeText(
        text,
        [&](OdInt32 n, const OdGePoint3d* p)
        {
            bool dot = true;
            for (OdInt32 i = 1; i < n && dot; ++i)
                dot = p[i].x == p[0].x && p[i].y == p[0].y;
            if (dot)
            {
                // A path drops a subpath of one point: a dot is drawn as the polyline it is.
                paintStrokes();
                polylineOut(n, p);
                return;
            }
            strokes.moveTo(p[0].x, p[0].y);
            for (OdInt32 i = 1; i < n; ++i)
                strokes.lineTo(p[i].x, p[i].y);
        },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            // In the order of the glyphs: what is stroked so far lies under the fill.
            paintStrokes();
            shellOut(loops, counts, p);
        });
    paintStrokes();
}

void CKvGDIContext::searchableText(const CKvTextRun& text)
{
    const CKvOutlineFont* outline = CKvOutlineFont::Fallback();
    if (text.text.isEmpty() || !outline->IsUsable())
        return;
    if (!m_haveSearchFont)
    {
        m_searchFont = outline->TextFont();
        // Unshaped: no ligature stands for its letters, so that searches find the words.
        m_searchFont.setStyleStrategy(QFont::PreferNoShaping);
        m_searchFont.setKerning(false);
        m_haveSearchFont = true;
    }
    // Widths in text units (capital heights): the strokes' and the invisible font's.
    const double strokeWidth = TextAdvance(text.text, text.fontFile, true);
    const double fontWidth = CKvTextFont::ForStyle(L"DejaVuSans.ttf", false).Advance(text.text.c_str());
    if (!(fontWidth > 0.0))
        return;
    // The text frame has y up and one unit a capital's height; the font's y is downward.
    // The invisible text is as long as the strokes, so that a selection covers them.
    const OdGeMatrix3d& m = text.textToOutput;
    const QTransform toOutput(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                              m.entry[1][3]);
    const double sy = 1.0 / outline->PixelsPerCapHeight();
    const double sx = strokeWidth > 0.0 ? sy * strokeWidth / fontWidth : sy;
    m_painter->save();
    m_painter->setTransform(QTransform::fromScale(sx, -sy) * toOutput, true);
    m_painter->setPen(QColor(0, 0, 0, 0));
    m_painter->setFont(m_searchFont);
    m_painter->drawText(QPointF(0, 0), QString::fromWCharArray(text.text.c_str(), text.text.getLength()));
    m_painter->restore();
}

bool CKvGDIContext::handOverLineText(const CKvTextRun& text)
{
    const OdGeMatrix3d& m = text.textToOutput;
    // A run seen in perspective is no flat figure on the page: it is stroked.
    if (m.entry[3][0] != 0.0 || m.entry[3][1] != 0.0 || m.entry[3][3] != 1.0)
        return false;
    applyPen();
    const QTransform toDevice = m_painter->combinedTransform();
    if (!m_haveDeviceClip)
    {
        m_deviceClip.reset();
        if (m_painter->hasClipping())
            m_deviceClip = std::make_shared<const QPainterPath>(toDevice.map(m_painter->clipPath()));
        m_haveDeviceClip = true;
    }
    CKvLineTextRun run;
    run.text = text.text;
    run.fontFile = text.fontFile;
    run.toDevice = QTransform(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                              m.entry[1][3]) *
                   toDevice;
    run.color = m_color;
    run.penWidth = m_pen.isCosmetic() ? 0.0 : m_pen.widthF() * std::sqrt(std::fabs(toDevice.determinant()));
    run.clip = m_deviceClip;
    return m_lineTextSink->TakeLineText(run);
}

void CKvGDIContext::paintLineTextUnder(const QRectF& box)
{
    m_givenBack.clear();
    m_lineTextSink->GiveBackLineText(m_painter->combinedTransform().mapRect(box), m_givenBack);
    for (const CKvLineTextRun& run : m_givenBack)
        paintGivenBack(run);
    m_givenBack.clear();
}

void CKvGDIContext::paintGivenBack(const CKvLineTextRun& run)
{
    m_painter->save();
    m_painter->resetTransform();
    if (run.clip)
        m_painter->setClipPath(*run.clip);
    else
        m_painter->setClipping(false);
    QPen pen(run.color);
    pen.setWidthF(run.penWidth >= 1.0 ? run.penWidth : 0.0);
    pen.setCosmetic(run.penWidth < 1.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_painter->setBrush(Qt::NoBrush);
    CKvTextRun text;
    text.text = run.text;
    text.fontFile = run.fontFile;
    text.lineFont = true;
    const QTransform& t = run.toDevice;
    text.textToOutput.setToIdentity();
    text.textToOutput.entry[0][0] = t.m11();
    text.textToOutput.entry[1][0] = t.m12();
    text.textToOutput.entry[0][1] = t.m21();
    text.textToOutput.entry[1][1] = t.m22();
    text.textToOutput.entry[0][3] = t.dx();
    text.textToOutput.entry[1][3] = t.dy();
    ShapeText(
        text,
        [&](OdInt32 n, const OdGePoint3d* p)
        {
            const QVector<QPointF>& pts = toQt(n, p);
            m_painter->setPen(pen);
            m_painter->drawPolyline(pts.constData(), pts.size());
        },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (OdInt32 l = 0; l < loops; ++l)
            {
                path.addPolygon(QPolygonF(toQt(counts[l], p)));
                path.closeSubpath();
                p += counts[l];
            }
            m_painter->setPen(QPen(run.color, 0));
            m_painter->setBrush(run.color);
            m_painter->drawPath(path);
            m_painter->setBrush(Qt::NoBrush);
        });
    if (m_searchableLineText)
        searchableText(text);
    m_painter->restore();
}
