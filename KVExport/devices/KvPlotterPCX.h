#ifndef KV_PLOTTER_PCX_H
#define KV_PLOTTER_PCX_H

#include "KvExportDefs.h"
#include "KvPlotterBase.h"

#include "DbPlotSettingsValidatorPE.h"
#include "KvString.h"

#include <QFileInfo>
#include <QString>

#include <list>

// Plotters and their files: the device files of a folder, one device file or plotter
// configuration (".pc3"), and writing a plotter back as a device file. Holds no state.
class KVEXPORT_API CKvPlotterPCX
{
public:
    typedef std::list<CKvPlotterBase*> (*CreatePlottersFunction)(const CKvString& folder);

    // The folder that holds the device files; the configuration manager lists its devices
    // and the import tool writes into it. Without a trailing separator.
    static CKvString DeviceFolder();

    // One new plotter for each readable device file of the folder (".pcx" and ".xml" in any
    // capitalisation, hidden files left out), in the folder's listing order; files that give
    // no plotter are skipped. The caller owns the plotters. A function installed with
    // setCreatePlottersFunction answers instead (null removes it).
    static std::list<CKvPlotterBase*> CreatePlotters(const CKvString& folder);
    static void setCreatePlottersFunction(CreatePlottersFunction function);
    // The plotter of one device file or plotter configuration, null when it gives none.
    static CKvPlotterBase* CreatePlotter(const CKvString& path, const CKvString& codec);

    // Writes the plotter's device file. The text goes to a temporary file beside the path that
    // replaces the old file only when every byte was written, so a failure leaves the old file
    // whole; false for a null plotter or any failure.
    static bool WriteToFile(CKvPlotterBase* plotter, const CKvString& path);
    // The plotter's device-file text; empty for a null plotter.
    static CKvString Plotter2Xml(CKvPlotterBase* plotter);
    // Gives a system printer read from a device file the driver of another system printer;
    // it keeps its unique name. False for any other pair.
    static bool SubstituteDriver(CKvPlotterBase* plotter, CKvPlotterBase* substitute);

    static void WriteToDriver(CKvPlotterBase* device);
    static void WriteToSettings(CKvPlotterBase* device);
    static void ReadPaperFromSettings(CKvPlotterBase* device);
    // Makes the device of that device's unique name current and refreshes the media list
    // of the configuration that gives.
    static void RefreshMediaNameList(CKvPlotterBase* device);
};

namespace pc3_implementation
{
// Reads one file: a ".pc3" file through the plotter-configuration reader, any other through
// the XML parser; the root "PCX" (any case) goes to the device-file reader, "group" to the
// plotter-configuration reader. Null when the file cannot be read or is of neither kind.
KVEXPORT_API CKvPlotterBase* create_from_xml(const QFileInfo& file, const QString& codec);
// A new plotter of the class that the configuration type and device type call for (never
// null). The name and the import source serve the system printer only.
KVEXPORT_API CKvPlotterBase* fabricate_plotter(OdDbPlotSettingsValidator2PE::StdConfigs configType,
                                               KvDeviceType deviceType, const QString& name,
                                               CKvPlotterBase::PCXImportStatus::Source source);
} // namespace pc3_implementation

#endif
