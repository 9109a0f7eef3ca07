#pragma once

#include "DbObjectId.h"
#include "Gs/GsPageParams.h"

#include <functional>

class CKvGDIFullScreenContext;
class QPainter;

// One page that an export module has drawn: the layout it shows, its place in the export's
// page list, its paper (millimetres, y downward, as the module was given it), whether the
// layout's extents are fitted to the paper instead of its page setup, whether viewports
// clip their content, and the resolution of the painter's device in dots per inch.
struct CKvPageRequest
{
    OdDbObjectId layoutId;
    unsigned index = 0;
    OdGsPageParams page;
    bool zoomToExtents = false;
    bool clipViewports = true;
    int dpi = 72;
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
};
