// OdDbPlotSettingsValidator: changes page-setup attributes on behalf of callers.
//
// Each setter calls the object's assertWriteEnabled (OdError propagates) and stores the
// value into the object. Device, paper and style lists come from the protocol extension
// found with desc()->queryX(OdDbPlotSettingsValidatorPE::desc()); with none registered
// the lists are empty and plotDeviceStringArray, canonicalMediaNameArray,
// plotStyleSheetList, setClosestMediaName and getLocaleMediaName answer eNotApplicable.
// With an extension, setPlotCfgName refuses (eInvalidInput, nothing stored) a device
// that its hasDevice denies; "None", "none_device" (any case) and "" are always accepted.
#ifndef DB_PLOT_SETTINGS_VALIDATOR_H
#define DB_PLOT_SETTINGS_VALIDATOR_H

#include "DbPlotSettings.h"

#include <initializer_list>
#include <string>

class OdDbPlotSettingsValidatorPE;
struct OdDbPlotSettingsValidatorState;

class OdDbPlotSettingsValidator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidator);
  ~OdDbPlotSettingsValidator() override;

  // Stores the device, and the media when mediaName is not empty.
  virtual OdResult setPlotCfgName(OdDbPlotSettings* pPlotSet, const OdString& plotDeviceName,
                                  const OdString& mediaName = OdString::kEmpty);
  virtual OdResult setCanonicalMediaName(OdDbPlotSettings* pPlotSet, const OdString& mediaName);
  virtual OdResult setPlotOrigin(OdDbPlotSettings* pPlotSet, double xCoordinate, double yCoordinate);
  virtual OdResult setPlotPaperUnits(OdDbPlotSettings* pPlotSet, OdDbPlotSettings::PlotPaperUnits units);
  virtual OdResult setPlotRotation(OdDbPlotSettings* pPlotSet, OdDbPlotSettings::PlotRotation rotation);
  virtual OdResult setPlotCentered(OdDbPlotSettings* pPlotSet, bool isCentered);
  virtual OdResult setPlotType(OdDbPlotSettings* pPlotSet, OdDbPlotSettings::PlotType plotType);
  // Stored with min and max put in order.
  virtual OdResult setPlotWindowArea(OdDbPlotSettings* pPlotSet, double xmin, double ymin, double xmax,
                                     double ymax);
  // The view record of that name in the object's database (empty name: no view);
  // eInvalidInput when there is no such record.
  virtual OdResult setPlotViewName(OdDbPlotSettings* pPlotSet, const OdString& viewName);
  virtual OdResult setUseStandardScale(OdDbPlotSettings* pPlotSet, bool useStandard);
  virtual OdResult setCustomPrintScale(OdDbPlotSettings* pPlotSet, double numerator, double denominator);
  virtual OdResult setCurrentStyleSheet(OdDbPlotSettings* pPlotSet, const OdString& styleSheetName);
  // Stores the type and, except for kScaleToFit, its factor as the standard scale.
  virtual OdResult setStdScaleType(OdDbPlotSettings* pPlotSet, OdDbPlotSettings::StdScaleType scaleType);
  virtual OdResult setStdScale(OdDbPlotSettings* pPlotSet, double standardScale);
  // Stores the canonical name of the device's paper nearest to that size (its printable
  // area when matchPrintableArea; either orientation); eInvalidInput when there is none.
  virtual OdResult setClosestMediaName(OdDbPlotSettings* pPlotSet, double paperWidth, double paperHeight,
                                       OdDbPlotSettings::PlotPaperUnits units, bool matchPrintableArea);
  virtual OdResult plotDeviceStringArray(OdArray<OdString>& plotDeviceList);
  virtual OdResult canonicalMediaNameArray(OdDbPlotSettings* pPlotSet, OdArray<OdString>& mediaList);
  virtual OdResult plotStyleSheetList(OdArray<OdString>& styleList);
  virtual OdResult getLocaleMediaName(OdDbPlotSettings* pPlotSet, const OdString& canonicalName,
                                      OdString& localeName);
  virtual OdResult refreshLists(OdDbPlotSettings* pPlotSet);
  // Device "none_device" and media "none_user_media".
  virtual OdResult setDefaultPlotConfig(OdDbPlotSettings* pPlotSet);

protected:
  OdDbPlotSettingsValidator();

  // The registered protocol extension (reference added), or null.
  static OdSmartPtr<OdDbPlotSettingsValidatorPE> protocolExtension();
  // Records the call for the test hooks; answers eOk, or the refusal code set for the
  // operation.
  OdResult enter(const char* op, std::initializer_list<std::string> args);

private:
  OdDbPlotSettingsValidator(const OdDbPlotSettingsValidator&) = delete;
  OdDbPlotSettingsValidator& operator=(const OdDbPlotSettingsValidator&) = delete;

  OdDbPlotSettingsValidatorState* m_pState;
  friend struct OdDbPlotSettingsValidatorState;
};
typedef OdSmartPtr<OdDbPlotSettingsValidator> OdDbPlotSettingsValidatorPtr;

class OdDbPlotSettingsValidator2 : public OdDbPlotSettingsValidator {
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidator2);

  // While a hold is in force the recompute bit (mask) of *pFlags is clear; whoever ends
  // the hold sets it again when restore is true.
  struct RecomputationHold {
    OdUInt32* pFlags;
    OdUInt32 mask;
    bool restore;
  };
  enum { kRecomputeBit = 0x1 };

  // A sane state for a fresh object: device "none_device", media "none_user_media",
  // millimetres, layout plot, standard scale 1:1, centred off, style sheet empty.
  virtual OdResult initPlotSettings(OdDbPlotSettings* pPlotSet);
  virtual OdResult setPlotPaperSize(OdDbPlotSettings* pPlotSet, double width, double height);
  virtual OdResult setPlotPaperMargins(OdDbPlotSettings* pPlotSet, double left, double top, double right,
                                       double bottom);
  virtual RecomputationHold holdRecomputation();
  // Answers 0 and counts the call; skipped (answers 1) while recomputation is held.
  virtual int recomputePlotData(OdDbPlotSettings* pPlotSet);
  bool isRecomputationHeld() const;

protected:
  OdDbPlotSettingsValidator2() = default;

private:
  OdUInt32 m_flags = kRecomputeBit;
  int m_recomputeCount = 0;
  friend struct OdDbPlotSettingsValidatorState;
};
typedef OdSmartPtr<OdDbPlotSettingsValidator2> OdDbPlotSettingsValidator2Ptr;

#endif
