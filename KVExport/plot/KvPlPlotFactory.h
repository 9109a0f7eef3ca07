#ifndef KV_PL_PLOT_FACTORY_H
#define KV_PL_PLOT_FACTORY_H

#include "KvExportDefs.h"

#include "KvString.h"

class CKvPlPlotEngine;

// Makes the plot engines; the caller owns the engine and ends it with destroy().
class KVEXPORT_API CKvPlPlotFactory
{
public:
    // A publish engine on the configuration manager's current device; 0.
    static int createPublishEngine(CKvPlPlotEngine*& engine);
    // A preview engine (plot allowed: the lowest bit of plotAllowed; save the preview image
    // under a name made from fileName); 0. Until the preview device that draws into an image
    // is there, the preview engine runs on the current device.
    static int createPreviewEngine(CKvPlPlotEngine*& engine, int plotAllowed, bool savePreview,
                                   CKvString fileName);
};

#endif
