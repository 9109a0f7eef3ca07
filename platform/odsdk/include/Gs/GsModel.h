// OdGsModel: a graphics cache of drawables. Devices of this SDK keep none.
#ifndef GS_MODEL_H
#define GS_MODEL_H

#include "RxObject.h"

class OdGsModel : public OdRxObject
{
};

typedef OdSmartPtr<OdGsModel> OdGsModelPtr;

#endif
