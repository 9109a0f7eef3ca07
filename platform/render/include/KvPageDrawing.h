#pragma once

#include "DbObjectId.h"
#include "Gs/GsPageParams.h"

#include <functional>

class CKvGDIFullScreenContext;
class QPainter;

namespace KvProgressorUtils
{
class Progressor;
}

// One page that an export module has drawn: the layout it shows, its place in the export's
// page list, its paper (millimetres, y downward, as the module was given it), whether the
// layout's extents are fitted to the paper instead of its page setup, whether viewports
// clip their content, the resolution of the painter's device in dots per inch, and the
// progressor the page's drawing polls for a cancel in place of the drawing's own (none: the
// drawing's own).
struct CKvPageRequest
{
    OdDbObjectId layoutId;
    unsigned index = 0;
    OdGsPageParams page;
    bool zoomToExtents = false;
    bool clipViewports = true;
    int dpi = 72;
    KvProgressorUtils::Progressor* progressor = nullptr;
};

// What the caller of an export module hands the module with its export parameters, so that
// the module draws its pages through the render library: the module brings the painter (the
// page) and the draw context of each view, the drawing brings the plot (the page setup, the
// device set-up and the views). A module links this library only, never its caller.
class CKvPageDrawing
{
public:
    // A new draw context of the module's own for one view; the drawing gives it the painter
    // and the progressor and owns it from then on.
    typedef std::function<CKvGDIFullScreenContext*()> ContextMaker;

    virtual ~CKvPageDrawing() = default;

    // Draws the page on the painter, whose device is the page's paper at the request's
    // resolution. The drawing is left as it was. Throws what the drawing throws (OdEdCancel
    // on a cancel).
    virtual void drawPage(QPainter& painter, const CKvPageRequest& request,
                          const ContextMaker& makeContext) const = 0;

    // Whether pages may be drawn at the same time on several threads (each on a painter
    // and device of its own, each with a progressor of its own in its request): the drawing
    // is only read while a page is drawn.
    virtual bool drawsPagesConcurrently() const { return false; }
    // The progressor of the whole drawing, polled by the module's calling thread only while
    // pages are drawn on other threads; none when there is none.
    virtual KvProgressorUtils::Progressor* progressor() const { return nullptr; }
};
