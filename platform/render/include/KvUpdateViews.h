#pragma once

#include "KvViewImpl.h"

#include "OdArray.h"

class CKvDatabase;
namespace KvProgressorUtils
{
class Progressor;
}

// Draws every visible view of the list, in order, each through a draw context that its
// device makes (CreateDrawContext) and destroys (DestroyDrawContext): the draw information
// comes from the view and its device, the device may adjust both (AdjustBeforeUpdate),
// then the context draws the view's drawables. Between entities the device's abort flag
// (CKvDevicePlotFlagSetter) and the progressor are polled; a cancel throws OdEdCancel.
// The database, layout and paper-space overall view are those of the device's layout.
void UpdateViews(KvProgressorUtils::Progressor* progressor, CKvDatabase* database,
                 const OdDbObjectId& layoutId, CKvView* paperSpaceOverallView,
                 const OdArray<OdSmartPtr<CKvViewImpl>>& views);
