#ifndef KV_LAYOUT_PAINTER_H
#define KV_LAYOUT_PAINTER_H

#include "KvPageDrawing.h"

#include <functional>

class CKvLineTextSink;
class QPainter;

// Paints the requested page on the painter, whose device is the page (its paper, in
// millimetres) at the request's resolution, through the drawing the module's caller handed
// it. Text of outline fonts is drawn as text, text of line fonts as strokes with the same
// text laid under them invisibly, or handed to the sink when one is given (see
// CKvGDIContext::SetLineTextSink). Throws what the drawing throws (OdEdCancel on a cancel).
// The callback, when there is one, is called after each primitive (a line, a curve, a fill,
// a text) is painted, between primitives, where the painter's page may be cut.
void KvPaintLayout(QPainter& painter, const CKvPageDrawing& drawing, const CKvPageRequest& request,
                   CKvLineTextSink* lineText = nullptr, const std::function<void()>& primitivePainted = nullptr);

#endif
