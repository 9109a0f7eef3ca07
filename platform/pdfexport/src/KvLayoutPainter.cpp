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
    PdfPageContext(CKvLineTextSink* lineText, const std::function<void()>& primitivePainted)
        : m_primitivePainted(primitivePainted)
    {
        SetSearchableLineText(true);
        SetLineTextSink(lineText);
    }

    void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override
    {
        CKvGDIFullScreenContext::polylineOut(numPoints, vertexList);
        painted();
    }
    void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal) override
    {
        CKvGDIFullScreenContext::polygonOut(numPoints, vertexList, pNormal);
        painted();
    }
    void shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList) override
    {
        CKvGDIFullScreenContext::shellOut(numLoops, counts, vertexList);
        painted();
    }
    void textOut(const CKvTextRun& text) override
    {
        CKvGDIFullScreenContext::textOut(text);
        painted();
    }
    void curveOut(const CKvCurvePath& path) override
    {
        CKvGDIFullScreenContext::curveOut(path);
        painted();
    }

private:
    void painted()
    {
        if (m_primitivePainted)
            m_primitivePainted();
    }

    const std::function<void()> m_primitivePainted;
};

} // namespace

void KvPaintLayout(QPainter& painter, const CKvPageDrawing& drawing, const CKvPageRequest& request,
                   CKvLineTextSink* lineText, const std::function<void()>& primitivePainted)
{
    drawing.drawPage(painter, request, [&]() -> CKvGDIFullScreenContext*
                     { return new PdfPageContext(lineText, primitivePainted); });
}
