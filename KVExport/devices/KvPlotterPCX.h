#ifndef KV_PLOTTER_PCX_H
#define KV_PLOTTER_PCX_H

#include "KvExportDefs.h"

#include "KvString.h"

#include <list>

class CKvPlotterBase;

// Services of the library's own device files.
class KVEXPORT_API CKvPlotterPCX
{
public:
    typedef std::list<CKvPlotterBase*> (*CreatePlottersFunction)(const CKvString& folder);

    // One new device for each readable device file of the folder; the caller owns them.
    // The reader is installed with setCreatePlottersFunction; without one the list is empty.
    static std::list<CKvPlotterBase*> CreatePlotters(const CKvString& folder);
    static void setCreatePlottersFunction(CreatePlottersFunction function);

    static void WriteToDriver(CKvPlotterBase* device);
    // Writes the device's device-file text to the path; false for a null device or a file
    // that cannot be written.
    static bool WriteToFile(CKvPlotterBase* device, const CKvString& path);
    // Points a device-file device that drives a system printer at the substitute's printer;
    // false unless both are given, the device is a device-file device, both are system
    // printers and the device no longer misses its driver afterwards.
    static bool SubstituteDriver(CKvPlotterBase* device, CKvPlotterBase* substitute);
    // Makes the device of that device's unique name current and refreshes the media list
    // of the configuration that gives.
    static void RefreshMediaNameList(CKvPlotterBase* device);
};

#endif
