#ifndef KV_PL_PLOT_CONFIG_MGR_H
#define KV_PL_PLOT_CONFIG_MGR_H

#include "KvExportDefs.h"
#include "KvPlPlotConfigInfo.h"

#include "DbPlotSettingsValidatorPE.h"
#include "KvString.h"
#include "OdArray.h"

class CKvPlPlotConfig;

// The configuration manager: owns every output device of the library and answers which
// devices exist, finds them by name and keeps the current one.
//
// What a caller may keep: the identities that the device lists hand out
// (CKvPlPlotConfigInfo copies) and names are the caller's own and stay valid. Pointers to
// devices and their configurations (getConfig, setCurrentConfig, getCurrentConfig) and the
// texts that getStdConfigName answers point into the manager's devices: they are valid only
// until the list holding the device is cleared or rebuilt (refreshList, clearPrinters).
// Keep the unique name and look the device up again instead of holding on to the pointer.
class KVEXPORT_API CKvPlPlotConfigManager
{
public:
    enum RefreshCode
    {
        kRefreshAll = 1,
        kRefreshSystemPrinters = 4,
        kRefreshFileDevices = 8,
        kRefreshEverything = 15
    };

    virtual bool getDevicesList(OdArray<CKvPlPlotConfigInfo>& devices);
    virtual bool getSystemPrinters(OdArray<CKvPlPlotConfigInfo>& devices);
    virtual CKvString getPrinterNameFromAlias(const CKvString& name) const = 0;
    virtual bool getStyleList(OdArray<CKvString>& styles, int kind);
    virtual void refreshList(RefreshCode code);
    virtual CKvPlPlotConfig* getCurrentConfig();
    virtual CKvPlPlotConfig* getConfig(const CKvString& name);
    virtual void refreshPlotter(const CKvString& name);
    virtual bool driverIsMissing(const CKvString& name) const;
    virtual bool isPdfPrinter(const CKvString& name) const;
    virtual bool isSystemPrinter(const CKvString& name) const;
    virtual CKvString initialPaper(const CKvString& name);
    virtual CKvPlPlotConfig* setCurrentConfig(const CKvString& name);
    virtual const CKvString& getStdConfigName(OdDbPlotSettingsValidator2PE::StdConfigs config);
    virtual void clearPrinters(RefreshCode code) = 0;
    virtual int getSizeForNewSheet(CKvString* paperName) = 0;
    virtual ~CKvPlPlotConfigManager();

protected:
    // The empty text that lookups answer by reference when they find nothing.
    static const CKvString& emptyText();
};

#endif
