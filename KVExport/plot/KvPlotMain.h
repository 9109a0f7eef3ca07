#ifndef KV_PLOT_MAIN_H
#define KV_PLOT_MAIN_H

#include "KvExportDefs.h"

// Module start-up and shut-down. The host calls init once after loading the library and
// uninit once before unloading it, on its main thread while nothing plots, exports or
// previews.
//
// init registers the plot object model's run-time classes, installs the validator extension
// (g_pValidator) under both protocols, makes the configuration manager (g_pPlotConfigManager,
// the None plotter current), builds the export format table, registers the entity preview
// with the host (classes, document reactor, factory), installs the page-setup manager
// (CKvPlotSettingsManager::SetManager) and the plot-state reactor. uninit takes all of it
// down in the reverse order; the page-setup manager writes its files back while it is still
// installed. A step that throws leaves the steps before it in place; uninit needs a
// completed init.
class KVEXPORT_API CKvPlotMain
{
public:
    static void init();
    static void uninit();
};

#endif
