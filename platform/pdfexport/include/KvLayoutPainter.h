#ifndef KV_LAYOUT_PAINTER_H
#define KV_LAYOUT_PAINTER_H

#include "DbObjectId.h"
#include "Gs/GsPageParams.h"

class QPainter;

// Paints the layout on the painter, whose device is the page (its paper, in millimetres)
// at dpi: with the layout's own page setup on that paper, or its extents fitted and
// centred. Text of outline fonts is drawn as text, text of line fonts as strokes with the
// same text laid under them invisibly. The layout is drawn as the drawing's current one
// and the drawing is left as it was. Throws what the drawing throws (OdEdCancel on a cancel).
void KvPaintLayout(QPainter& painter, const OdDbObjectId& layoutId, const OdGsPageParams& page,
                   bool zoomToExtents, bool clipViewports, int dpi);

#endif
