// Paints a layout on a page through the render library's QPainter context, as the export
// modules draw their pages: the drawing that the module's caller handed it plots the layout,
// the module's context paints every view.

#include "KvLayoutPainter.h"

#include "KvGDIContext.h"

#include <QFontMetricsF>
#include <QPainter>

namespace
{
// The QPainter context of a page: text of line fonts, drawn as strokes, is also laid under
// them as invisible text, so that the page's text can be searched and copied.
class PdfPageContext : public CKvGDIFullScreenContext
{
public:
    void textOut(const CKvTextRun& text) override
    {
        CKvGDIFullScreenContext::textOut(text);
        QPainter* painter = GetPainter();
        if (!text.lineFont || !painter || text.text.isEmpty())
            return;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(100);
        const double capHeight = QFontMetricsF(font).capHeight();
        if (!(capHeight > 0.0))
            return;
        // The text frame has y up and one unit a capital's height; the font's y is downward.
        const OdGeMatrix3d& m = text.textToOutput;
        const QTransform toOutput(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                                  m.entry[1][3]);
        const double s = 1.0 / capHeight;
        painter->save();
        painter->setTransform(QTransform::fromScale(s, -s) * toOutput, true);
        painter->setPen(QColor(0, 0, 0, 0));
        painter->setFont(font);
        painter->drawText(QPointF(0, 0), QString::fromWCharArray(text.text.c_str(), text.text.getLength()));
        painter->restore();
    }
};

} // namespace

void KvPaintLayout(QPainter& painter, const CKvPageDrawing& drawing, const CKvPageRequest& request)
{
    drawing.drawPage(painter, request, []() -> CKvGDIFullScreenContext* { return new PdfPageContext; });
}
