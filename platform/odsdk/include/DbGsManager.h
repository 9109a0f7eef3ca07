// OdDbGsManager: makes the views of a layout on a graphics device.
#ifndef DB_GS_MANAGER_H
#define DB_GS_MANAGER_H

#include "Gi/GiContextForDbDatabase.h"
#include "Gs/GsLayoutHelper.h"

class OdDbGsManager
{
public:
    // Makes and adds the layout's views on the device (createView, then addView):
    // - the model layout: one view per active viewport ("*Active" records of the
    //   viewport table), each showing model space from the record's view;
    // - a paper layout: the overall view (the sheet, showing the layout's block from the
    //   overall viewport, or from the paper size when the layout has none) and one view
    //   per other viewport that is on, showing model space from the viewport's view
    //   centre, height, target, direction and twist.
    // Each view gets the context's database, its viewport record in its client view
    // information and a viewport number from 1 up (the overall view is 1). Answers the
    // helper of the layout (an OdGsPaperLayoutHelper for a paper layout).
    // Throws OdError(eNullObjectId) / OdError(eNotThatKindOfClass) when the id is not a
    // layout, OdError(eNullPtr) without a device.
    static OdGsLayoutHelperPtr setupLayoutViews(const OdDbObjectId& layoutId, OdGsDevice* pDevice,
                                                OdGiContextForDbDatabase* pGiCtx);
    // setupLayoutViews for the database's current layout.
    static OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx);
};

#endif
