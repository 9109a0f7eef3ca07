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
    // under a name made from fileName) with a preview plotter that imitates the current
    // device (preview scale and DPI scale 1); 0.
    static int createPreviewEngine(CKvPlPlotEngine*& engine, int plotAllowed, bool savePreview,
                                   CKvString fileName);
};

#endif
