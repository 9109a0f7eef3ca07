// OdGiDrawable: anything a graphics view can show. Every database object is one; the
// render library's vectoriser knows how to draw the entity kinds and block records.
#ifndef GI_DRAWABLE_H
#define GI_DRAWABLE_H

#include "RxObject.h"

class OdGiDrawable : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdGiDrawable);

protected:
    OdGiDrawable() = default;
};

typedef OdSmartPtr<OdGiDrawable> OdGiDrawablePtr;

#endif
