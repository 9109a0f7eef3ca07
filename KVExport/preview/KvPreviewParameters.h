#ifndef KV_PREVIEW_PARAMETERS_H
#define KV_PREVIEW_PARAMETERS_H

#include "KvExportDefs.h"

#include "DbObjectId.h"
#include "DbPlotSettings.h"
#include "KvHairlineModule.h"
#include "OdArray.h"

#include <QMetaType>

// The print preview's result: how it ended (-1 before; 1 plot now, 2 cancelled, any other
// value ends it without a plot) and the copies that a plot after it uses.
struct KVPL_PREVIEWENDPLOT
{
    int code = -1;
    int copies = 1;
};

// What a print preview shows: the page setups and their layouts (entry i of one belongs to
// entry i of the other), where it writes its result, whether the job clips to the plot area
// and the job's hairline data.
class KVEXPORT_API CKvPreviewParameters
{
public:
    CKvPreviewParameters();

    OdArray<OdSmartPtr<OdDbPlotSettings>, OdObjectsAllocator<OdSmartPtr<OdDbPlotSettings>>> plotSettings;
    OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>> layoutIds;
    KVPL_PREVIEWENDPLOT* endPlot = nullptr; // not owned
    bool clipping = true;
    CKvHairlineModule::HairlineData hairline;
};

Q_DECLARE_METATYPE(CKvPreviewParameters)

#endif
