// OdGsClientViewInfo: what the host tells a new view about itself: the viewport number
// (-1 for none), the viewport record it shows (a viewport entity of a paper layout or a
// viewport table record of the model layout) and flags.
#ifndef GS_CLIENT_VIEW_INFO_H
#define GS_CLIENT_VIEW_INFO_H

#include "DbObjectId.h"

class OdGsClientViewInfo
{
public:
    enum ViewportFlags
    {
        kDependentViewport = 1, // a view of the model seen through a paper-space viewport
        kDependentGeometry = 2,
        kHelperView = 4,
        kSetViewportId = 8,
    };

    long viewportId = -1;
    OdDbObjectId viewportObjectId;
    OdDbObjectId contextualColors;
    OdUInt32 viewportFlags = 0;
};

#endif
