// OdGsView: a view of a graphics device, the thing that draws one viewport of a drawing.
// Viewport records and the host's drawings refer to views by pointer; this SDK draws
// nothing, so a view here has only its class and its identity.
#ifndef GS_VIEW_H
#define GS_VIEW_H

#include "RxObject.h"

class OdGsView : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsView);

protected:
  OdGsView() = default;
};

typedef OdSmartPtr<OdGsView> OdGsViewPtr;

#endif
