#ifndef KV_LAYOUT_PAINTER_H
#define KV_LAYOUT_PAINTER_H

#include "KvPageDrawing.h"

class CKvLineTextSink;
class QPainter;

// Paints the requested page on the painter, whose device is the page (its paper, in
// millimetres) at the request's resolution, through the drawing the module's caller handed
// it. Text of outline fonts is drawn as text, text of line fonts as strokes with the same
// text laid under them invisibly, or handed to the sink when one is given (see
// CKvGDIContext::SetLineTextSink). Throws what the drawing throws (OdEdCancel on a cancel).
void KvPaintLayout(QPainter& painter, const CKvPageDrawing& drawing, const CKvPageRequest& request,
                   CKvLineTextSink* lineText = nullptr);

#endif
