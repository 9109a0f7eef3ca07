// Protocol extensions that give the plot-settings validator its device, paper and style
// lists. The host registers an implementation on OdDbPlotSettingsValidator::desc() (or a
// parent class) with addX; these protocol classes have no creation function.
#ifndef DB_PLOT_SETTINGS_VALIDATOR_PE_H
#define DB_PLOT_SETTINGS_VALIDATOR_PE_H

#include "DbPlotSettings.h"
#include "Ge/GePoint2d.h"

// Defines the questions the plot-settings validator puts to the host about devices, papers and
// plot styles. The validator looks up the first interface, whose hasDevice answer decides whether
// setPlotCfgName stores a device. The second extends it with paper sizes per rotation, standard
// configurations and custom papers. Both are abstract, so an implementation must override every
// pure method before it can be created; answers come back as OdResult, with the data in reference
// arguments.
class OdDbPlotSettingsValidatorPE : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidatorPE);

  // A paper: names, size and margins in millimetres.
  struct psvPaperInfo {
    OdString canonicalName;
    OdString localeName;
    double w;
    double h;
    // The printable width is w - left - right: a paper 210 wide with side margins of 5 leaves 200.
    double left;
    double bottom;
    double right;
    double top;
  };

  virtual OdResult getDeviceList(OdArray<OdString>& deviceList) = 0;
  virtual OdResult getMediaList(const OdString& deviceName, OdArray<psvPaperInfo>& mediaList,
                                bool bUpdateMediaMargins) = 0;
  virtual OdResult getDefaultMedia(const OdString& deviceName, OdString& defaultMedia) = 0;
  virtual OdResult getMediaMargins(const OdString& deviceName, psvPaperInfo& mediaInfo) = 0;
  virtual OdResult getPlotStyleSheetList(OdArray<OdString>& list) = 0;
  // eOk when present.
  virtual OdResult hasDevice(const OdString& deviceName) = 0;
  // pLocalName is optional and null by default, so an implementation must test it before writing
  // through it.
  virtual OdResult hasMedia(const OdString& deviceName, const OdString& mediaName, OdString* pLocalName = 0) = 0;
  virtual OdResult hasPlotStyle(const OdString& styleName) = 0;

protected:
  OdDbPlotSettingsValidatorPE() = default;
};
typedef OdSmartPtr<OdDbPlotSettingsValidatorPE> OdDbPlotSettingsValidatorPEPtr;

class OdDbPlotSettingsValidator2PE : public OdDbPlotSettingsValidatorPE {
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidator2PE);

  enum StdConfigs : int {
    kNoneDevice = 0,
    kSystemPrinter = 1,
    kDWF6ePlot = 2,
    kDWFxePlot = 3,
    kDWFePlot = 4,
    kDWFClassic = 5,
    kJPG = 6,
    kPNG = 7,
    kPDF = 8,
    kSVG = 9
  };
  // Same order as in psvPaperInfo but with no fixed unit: getMediaBounds reports the unit beside
  // the margins, and addCustomMedia takes it as an argument.
  struct Margins {
    double left;
    double bottom;
    double right;
    double top;
  };

  virtual OdResult getCanonicalMediaNameList(const OdString& deviceName, OdArray<OdString>& list) = 0;
  virtual OdResult getLocalMediaName(const OdString& deviceName, const OdString& canonicalName,
                                     OdString& localName) = 0;
  virtual OdResult getMediaBounds(const OdString& deviceName, const OdString& mediaName,
                                  OdDbPlotSettings::PlotRotation rotation, OdGePoint2d& size, Margins& margins,
                                  OdDbPlotSettings::PlotPaperUnits& units) = 0;
  virtual OdResult getMediaSize(const OdString& deviceName, const OdString& mediaName,
                                OdDbPlotSettings::PlotRotation rotation, OdGePoint2d& size,
                                OdDbPlotSettings::PlotPaperUnits& units) = 0;
  // Turns the enumerator into a name; the custom-paper methods below take the enumerator itself,
  // while the media queries above take a device name.
  virtual OdResult getStdConfigName(StdConfigs config, OdString& name) = 0;
  virtual OdResult getCustomMediaList(StdConfigs config, OdArray<OdString>& list) = 0;
  // paperName is a non-const reference, so an implementation may change it; pass the value it
  // holds after the call to removeCustomMedia.
  virtual OdResult addCustomMedia(StdConfigs config, OdString& paperName, const OdGePoint2d& size,
                                  const Margins& margins, OdDbPlotSettings::PlotPaperUnits units) = 0;
  virtual OdResult removeCustomMedia(StdConfigs config, const OdString& paperName) = 0;
  virtual OdResult refreshLists() = 0;

protected:
  OdDbPlotSettingsValidator2PE() = default;
};
typedef OdSmartPtr<OdDbPlotSettingsValidator2PE> OdDbPlotSettingsValidator2PEPtr;

#endif
