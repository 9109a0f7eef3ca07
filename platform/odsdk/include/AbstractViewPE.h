// OdAbstractViewPE: the protocol extension through which views and viewports are zoomed.
// The SDK registers one on OdDbViewport.
#ifndef ABSTRACT_VIEW_PE_H
#define ABSTRACT_VIEW_PE_H

#include "RxObject.h"

class OdDbObject;

class OdAbstractViewPE : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

  // Zooms the viewport (open for write) to the extents of what it shows, enlarged by the
  // factor; pDrawable limits the extents to that object when given. False when the object
  // is no viewport.
  virtual bool zoomExtents(OdRxObject* pViewport, double factor, const OdDbObject* pDrawable = 0) const;

protected:
  OdAbstractViewPE() = default;
};

typedef OdSmartPtr<OdAbstractViewPE> OdAbstractViewPEPtr;

#endif
