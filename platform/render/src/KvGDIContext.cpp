#include "KvGDIContext.h"

#include "KvOutlineFont.h"
#include "KvQtPainterUtils.h"
#include "KvTextFont.h"
#include "KvView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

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
    m_color = QColor(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
    const double width = GetEffectivePenWidth();
    m_pen = QPen(m_color);
    // Below one output unit the thinnest pen is used.
    m_pen.setWidthF(width >= 1.0 ? width : 0.0);
    m_pen.setCosmetic(width < 1.0);
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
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
    if (!m_painter || numPoints <= 0)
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

void CKvGDIContext::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d*)
{
    if (!m_painter || numPoints < 3)
        return;
    applyPen();
    // A fill is outlined with the thinnest pen of its colour, so that thin fills show.
    m_painter->setPen(QPen(m_color, 0));
    m_painter->setBrush(m_color);
    const QVector<QPointF>& pts = toQt(numPoints, vertexList);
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
    if (!m_painter)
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
    m_painter->setPen(QPen(m_color, 0));
    m_painter->setBrush(m_color);
    m_painter->drawPath(path);
    m_painter->setBrush(Qt::NoBrush);
}

void CKvGDIContext::textOut(const CKvTextRun& text)
{
    if (!m_painter)
        return;
    const CKvOutlineFont* outline =
        text.lineFont ? nullptr : CKvTextFont::ForStyle(text.fontFile.c_str(), false).OutlineFont();
    if (!m_ttfAsText || !outline)
    {
        // Strokes of line fonts with the pen, glyph outlines filled.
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
    m_painter->save();
    m_painter->setTransform(t, true);
    m_painter->setPen(m_color);
    m_painter->setFont(font);
    m_painter->drawText(QPointF(0, 0), str);
    m_painter->restore();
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
