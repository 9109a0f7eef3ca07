#ifndef KV_DB_PLOT_SETTINGS_VALIDATOR_PE_IMPL_H
#define KV_DB_PLOT_SETTINGS_VALIDATOR_PE_IMPL_H

#include "KvExportDefs.h"

#include "DbPlotSettingsValidatorPE.h"
#include "KvString.h"

#include <vector>

// Answers the drawings SDK's page-setup validator about devices, papers and style tables:
// devices and papers from the configuration manager (GetPlotConfigManager), style tables
// (*.ctb, *.stb) from the host's plot-style folder. Results are 0 for success and 4
// (eInvalidInput) for a device the manager does not know. It holds no state.
class KVEXPORT_API CKvDbPlotSettingsValidatorPEImpl : public OdDbPlotSettingsValidator2PE
{
public:
    OdResult getDeviceList(OdArray<OdString>& deviceList) override;
    OdResult getMediaList(const OdString& deviceName, OdArray<psvPaperInfo>& mediaList,
                          bool updateMediaMargins) override;
    OdResult getDefaultMedia(const OdString& deviceName, OdString& defaultMedia) override;
    OdResult getMediaMargins(const OdString& deviceName, psvPaperInfo& mediaInfo) override;
    OdResult getPlotStyleSheetList(OdArray<OdString>& list) override;
    OdResult hasDevice(const OdString& deviceName) override;
    OdResult hasMedia(const OdString& deviceName, const OdString& mediaName, OdString* localName = 0) override;
    OdResult hasPlotStyle(const OdString& styleName) override;
    OdResult getCanonicalMediaNameList(const OdString& deviceName, OdArray<OdString>& list) override;
    OdResult getLocalMediaName(const OdString& deviceName, const OdString& canonicalName,
                               OdString& localName) override;
    OdResult getMediaBounds(const OdString& deviceName, const OdString& mediaName,
                            OdDbPlotSettings::PlotRotation rotation, OdGePoint2d& size, Margins& margins,
                            OdDbPlotSettings::PlotPaperUnits& units) override;
    OdResult getMediaSize(const OdString& deviceName, const OdString& mediaName,
                          OdDbPlotSettings::PlotRotation rotation, OdGePoint2d& size,
                          OdDbPlotSettings::PlotPaperUnits& units) override;
    OdResult getStdConfigName(StdConfigs config, OdString& name) override;
    OdResult getCustomMediaList(StdConfigs config, OdArray<OdString>& list) override;
    // Custom papers of system printers live with the platform: nothing is added for them.
    OdResult addCustomMedia(StdConfigs config, OdString& paperName, const OdGePoint2d& size,
                            const Margins& margins, OdDbPlotSettings::PlotPaperUnits units) override;
    OdResult removeCustomMedia(StdConfigs config, const OdString& paperName) override;
    // Refreshes every list of the manager, then every device's media list.
    OdResult refreshLists() override;

    // The folders searched for style tables, in order; each ends with "/".
    static std::vector<CKvString> styleFolders();

    // Registers the one instance (g_pValidator, made when missing) on the SDK validator's
    // class under both protocols; removes it again, the newer protocol first, and releases
    // the instance.
    static void install();
    static void uninstall();
};

// The extension object while it is installed (module start-up to shut-down), else null. It
// holds one reference of its own besides its two registrations.
extern KVEXPORT_API OdRxObjectImpl<CKvDbPlotSettingsValidatorPEImpl, CKvDbPlotSettingsValidatorPEImpl>* g_pValidator;

#endif
