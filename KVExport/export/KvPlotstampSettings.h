#ifndef KV_PLOTSTAMP_SETTINGS_H
#define KV_PLOTSTAMP_SETTINGS_H

#include "KvExportDefs.h"

class CKvPlPlotConfig;

// The plot stamp: a line of text about the plot that devices can put on the paper.
class KVEXPORT_API CKvPlotstampSettings
{
public:
    // Whether the device can carry a plot stamp: system printers, the built-in "JPG", "PNG"
    // and "PDF" devices and the "None" device (names compared exactly); false for null.
    static bool isPrintStampPossible(CKvPlPlotConfig* config);
};

#endif
