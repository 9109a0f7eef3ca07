#pragma once

#include "AbstractViewPE.h"

// The kernel's view protocol: the SDK's, with a plot-extents computation that stops when
// the abort flag becomes set.
class CKvAbstractViewPE : public OdAbstractViewPE
{
public:
    ODRX_DECLARE_MEMBERS(CKvAbstractViewPE);

    // The plot extents of the view in eye coordinates; false for an empty drawing or when
    // the flag became set.
    virtual bool stoppablePlotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents,
                                      volatile bool* abortFlag) const;

    // The protocol object, registered on the viewport classes in place of the SDK's.
    static OdSmartPtr<CKvAbstractViewPE> Get();

protected:
    CKvAbstractViewPE() = default;
};
