// Paints a layout on a page through the render library's QPainter context, as the export
// modules draw their pages: the drawing that the module's caller handed it plots the layout,
// the module's context paints every view.

#include "KvLayoutPainter.h"

#include "KvGDIContext.h"

#include <QPainter>

namespace
{
// The QPainter context of a page: text of line fonts, drawn as strokes, is also laid under
// them as invisible text, so that the page's text can be searched and copied; or it goes to
// the page's sink of line text, which writes it once.
class PdfPageContext : public CKvGDIFullScreenContext
{
public:
    explicit PdfPageContext(CKvLineTextSink* lineText)
    {
        SetSearchableLineText(true);
        SetLineTextSink(lineText);
    }
};

} // namespace

void KvPaintLayout(QPainter& painter, const CKvPageDrawing& drawing, const CKvPageRequest& request,
                   CKvLineTextSink* lineText)
{
    drawing.drawPage(painter, request, [&]() -> CKvGDIFullScreenContext* { return new PdfPageContext(lineText); });
}
