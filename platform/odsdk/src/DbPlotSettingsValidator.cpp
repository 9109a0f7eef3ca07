/*
 * Changes plot settings for callers and reports result codes. Each operation passes through
 * enter(), which records the call and may throw or refuse as configured in the validator's state;
 * setters then obtain the writable attributes and store into them. Lists of devices, media and
 * style sheets come from a protocol extension attached to the validator's class. Without one, list
 * queries return eNotApplicable, while device names are stored unchecked. The derived validator
 * adds full initialisation, paper size and margins, and a way to hold off recomputation.
 */
#include "DbPlotSettingsValidator.h"

#include "DbDatabase.h"
#include "DbInternals.h"
#include "DbPlotSettingsImpl.h"
#include "DbPlotSettingsValidatorPE.h"
#include "DbSymbolTable.h"
#include "ValidatorState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

ODRX_CONS_DEFINE_MEMBERS(OdDbPlotSettingsValidator, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbPlotSettingsValidator2, OdDbPlotSettingsValidator, RXIMPL_CONSTR)

namespace {

// Stored when the settings are put back to having no device; isNoneDevice() recognises it in any
// letter case.
const OdChar kNoneDevice[] = OD_T("none_device");
const OdChar kNoneMedia[] = OD_T("none_user_media");

// Argument texts of the call record.
std::string text(const OdString& s) { return s.toUtf8(); }
std::string text(double v) {
  std::ostringstream out;
  // Fifteen significant digits keep 0.1 readable as 0.1, while the stream's default of six would
  // record 1234.5678 as 1234.57.
  out.precision(15);
  out << v;
  return out.str();
}
std::string text(int v) { return std::to_string(v); }
// Without this overload a bool would be promoted to int and recorded as 1 or 0.
std::string text(bool v) { return v ? "true" : "false"; }

bool isNoneDevice(const OdString& device) {
  return device.isEmpty() || device.iCompare(OD_T("None")) == 0 || device.iCompare(kNoneDevice) == 0;
}

// The object's stored attributes once it is known to be writable; null for no object.
OdDbPlotSettingsImpl* writable(OdDbPlotSettings* pPlotSet) {
  if (!pPlotSet)
    return nullptr;
  // Asserted before the attributes are handed out, since getImpl() does not check. Setters that go
  // through here need no assert of their own.
  pPlotSet->assertWriteEnabled();
  return OdDbPlotSettingsImpl::getImpl(pPlotSet);
}

double toMillimetres(double value, OdDbPlotSettings::PlotPaperUnits units) {
  // Only inches are converted, so 8.5 becomes 215.9; a value in any other unit passes through
  // unchanged.
  return units == OdDbPlotSettings::kInches ? value * 25.4 : value;
}

}  // namespace

OdDbPlotSettingsValidator::OdDbPlotSettingsValidator() : m_pState(new OdDbPlotSettingsValidatorState) {}

OdDbPlotSettingsValidator::~OdDbPlotSettingsValidator() { delete m_pState; }

OdSmartPtr<OdDbPlotSettingsValidatorPE> OdDbPlotSettingsValidator::protocolExtension() {
  // A missing class descriptor is treated like a missing extension, so callers have only one null
  // case to handle.
  if (!desc() || !OdDbPlotSettingsValidatorPE::desc())
    return OdSmartPtr<OdDbPlotSettingsValidatorPE>();
  OdRxObject* pX = desc()->queryX(OdDbPlotSettingsValidatorPE::desc());
  // queryX() returns a reference that already belongs to the caller. Attaching takes it over;
  // counting it again would leak the extension.
  return OdSmartPtr<OdDbPlotSettingsValidatorPE>(static_cast<OdDbPlotSettingsValidatorPE*>(pX), kOdRxObjAttach);
}

OdResult OdDbPlotSettingsValidator::enter(const char* op, std::initializer_list<std::string> args) {
  std::lock_guard<std::mutex> lock(m_pState->mutex);
  // Recorded before the outcome is decided, so calls that are refused or throw appear in the list
  // as well.
  m_pState->calls.push_back(OdTestSupport::ValidatorCall{op, std::vector<std::string>(args)});
  // A configured failure is looked up first, so it wins over a refusal for the same operation. The
  // lock guard releases the mutex when this throws.
  auto failure = m_pState->failures.find(op);
  if (failure != m_pState->failures.end())
    throw OdError(failure->second);
  auto it = m_pState->refusals.find(op);
  return it == m_pState->refusals.end() ? eOk : it->second;
}

// Returns from the method that uses it, so it stands first: a refused call changes neither the
// settings nor the output arguments. The loop wrapper makes it a single statement.
#define VALIDATOR_ENTER(op, ...)                 \
  do {                                           \
    const OdResult refusal = enter(op, {__VA_ARGS__}); \
    if (refusal != eOk)                          \
      return refusal;                            \
  } while (false)

// Declares a variable for the rest of the method and therefore cannot be wrapped in a block. It
// comes after VALIDATOR_ENTER, so a call with a null target is still recorded before it gets
// eInvalidInput.
#define VALIDATOR_TARGET(pImpl, pPlotSet)        \
  OdDbPlotSettingsImpl* pImpl = writable(pPlotSet); \
  if (!pImpl)                                    \
    return eInvalidInput

OdResult OdDbPlotSettingsValidator::setPlotCfgName(OdDbPlotSettings* pPlotSet, const OdString& plotDeviceName,
                                                   const OdString& mediaName) {
  VALIDATOR_ENTER("setPlotCfgName", text(plotDeviceName), text(mediaName));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // The names for no device skip the lookup, because an extension need not list them. With no
  // extension there is nothing to ask, and any name is accepted.
  if (!isNoneDevice(plotDeviceName)) {
    OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
    if (!pPE.isNull() && pPE->hasDevice(plotDeviceName) != eOk)
      return eInvalidInput;
  }
  pImpl->m_plotCfgName = plotDeviceName;
  // An empty media name means leave the media alone, so the previous one stays even though the
  // device has changed.
  if (!mediaName.isEmpty())
    pImpl->m_canonicalMediaName = mediaName;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setCanonicalMediaName(OdDbPlotSettings* pPlotSet, const OdString& mediaName) {
  VALIDATOR_ENTER("setCanonicalMediaName", text(mediaName));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // Stored as given, even when empty, and not compared with the media the device offers.
  pImpl->m_canonicalMediaName = mediaName;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotOrigin(OdDbPlotSettings* pPlotSet, double xCoordinate, double yCoordinate) {
  VALIDATOR_ENTER("setPlotOrigin", text(xCoordinate), text(yCoordinate));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_plotOriginX = xCoordinate;
  pImpl->m_plotOriginY = yCoordinate;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotPaperUnits(OdDbPlotSettings* pPlotSet,
                                                      OdDbPlotSettings::PlotPaperUnits units) {
  VALIDATOR_ENTER("setPlotPaperUnits", text(static_cast<int>(units)));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // Only the unit changes; paper size, margins and origin keep their numbers and are not
  // converted.
  pImpl->m_paperUnits = static_cast<OdInt16>(units);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotRotation(OdDbPlotSettings* pPlotSet,
                                                    OdDbPlotSettings::PlotRotation rotation) {
  VALIDATOR_ENTER("setPlotRotation", text(static_cast<int>(rotation)));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_rotation = static_cast<OdInt16>(rotation);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotCentered(OdDbPlotSettings* pPlotSet, bool isCentered) {
  VALIDATOR_ENTER("setPlotCentered", text(isCentered));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // Sets the flag alone; the stored plot origin is not recalculated.
  pImpl->setFlag(OdDbPlotSettings::kPlotCentered, isCentered);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotType(OdDbPlotSettings* pPlotSet, OdDbPlotSettings::PlotType plotType) {
  VALIDATOR_ENTER("setPlotType", text(static_cast<int>(plotType)));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_plotType = static_cast<OdInt16>(plotType);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotWindowArea(OdDbPlotSettings* pPlotSet, double xmin, double ymin,
                                                      double xmax, double ymax) {
  VALIDATOR_ENTER("setPlotWindowArea", text(xmin), text(ymin), text(xmax), text(ymax));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // The corners may come in any order: (10, 5) and (2, 8) are stored as minimum (2, 5) and maximum
  // (10, 8).
  pImpl->m_windowXmin = std::min(xmin, xmax);
  pImpl->m_windowYmin = std::min(ymin, ymax);
  pImpl->m_windowXmax = std::max(xmin, xmax);
  pImpl->m_windowYmax = std::max(ymin, ymax);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setPlotViewName(OdDbPlotSettings* pPlotSet, const OdString& viewName) {
  VALIDATOR_ENTER("setPlotViewName", text(viewName));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // An empty name clears the view, and this is settled before the database is needed, so it also
  // works for settings that belong to none.
  if (viewName.isEmpty()) {
    pImpl->m_plotViewId = OdDbObjectId();
    return eOk;
  }
  OdDbDatabase* pDb = pPlotSet->database();
  if (!pDb)
    return eNoDatabase;
  // The name is looked up in the view table of the settings' own database, since the id stored
  // must refer to a view there.
  OdDbSymbolTablePtr pViews =
      OdDbSymbolTable::cast(OdDbObjectInternals::open(pDb->getViewTableId(), OdDb::kForRead).get());
  const OdDbObjectId viewId = pViews.isNull() ? OdDbObjectId() : pViews->getAt(viewName);
  // An unknown name leaves the previous view in place.
  if (viewId.isNull())
    return eInvalidInput;
  pImpl->m_plotViewId = viewId;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setUseStandardScale(OdDbPlotSettings* pPlotSet, bool useStandard) {
  VALIDATOR_ENTER("setUseStandardScale", text(useStandard));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // Switches the option only. The standard and custom scale values both stay stored, so switching
  // back loses nothing.
  pImpl->setFlag(OdDbPlotSettings::kUseStandardScale, useStandard);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setCustomPrintScale(OdDbPlotSettings* pPlotSet, double numerator,
                                                        double denominator) {
  VALIDATOR_ENTER("setCustomPrintScale", text(numerator), text(denominator));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_customNumerator = numerator;
  pImpl->m_customDenominator = denominator;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setCurrentStyleSheet(OdDbPlotSettings* pPlotSet, const OdString& styleSheetName) {
  VALIDATOR_ENTER("setCurrentStyleSheet", text(styleSheetName));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_styleSheet = styleSheetName;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setStdScaleType(OdDbPlotSettings* pPlotSet,
                                                    OdDbPlotSettings::StdScaleType scaleType) {
  VALIDATOR_ENTER("setStdScaleType", text(static_cast<int>(scaleType)));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_stdScaleType = static_cast<OdInt16>(scaleType);
  // Scale to fit has no factor of its own, so the last stored one is kept. For a fixed scale type
  // and factor change together: k1_4in_1ft stores 1 / 48.
  if (scaleType != OdDbPlotSettings::kScaleToFit)
    pImpl->m_stdScale = OdDbPlotSettings::stdScaleFactor(scaleType);
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setStdScale(OdDbPlotSettings* pPlotSet, double standardScale) {
  VALIDATOR_ENTER("setStdScale", text(standardScale));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // The scale type is left as it was and may name a different ratio from this factor.
  pImpl->m_stdScale = standardScale;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setClosestMediaName(OdDbPlotSettings* pPlotSet, double paperWidth,
                                                        double paperHeight, OdDbPlotSettings::PlotPaperUnits units,
                                                        bool matchPrintableArea) {
  VALIDATOR_ENTER("setClosestMediaName", text(paperWidth), text(paperHeight), text(static_cast<int>(units)),
                  text(matchPrintableArea));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
  if (pPE.isNull())
    return eNotApplicable;
  OdArray<OdDbPlotSettingsValidatorPE::psvPaperInfo> media;
  pPE->getMediaList(pImpl->m_plotCfgName, media, matchPrintableArea);
  // The request is brought to millimetres, the unit in which the media sizes are compared.
  const double w = toMillimetres(paperWidth, units);
  const double h = toMillimetres(paperHeight, units);
  const OdDbPlotSettingsValidatorPE::psvPaperInfo* pBest = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (const auto& paper : media) {
    // To match the printable area, the margins on both sides are taken off first: a width of 210
    // with margins of 5 and 5 counts as 200.
    const double pw = matchPrintableArea ? paper.w - paper.left - paper.right : paper.w;
    const double ph = matchPrintableArea ? paper.h - paper.bottom - paper.top : paper.h;
    // The paper is tried upright and turned, and the smaller total difference counts. A request of
    // 297 x 210 against paper of 210 x 297 gives 87 + 87 = 174 upright but 0 turned, so it matches
    // exactly.
    const double distance = std::min(std::fabs(w - pw) + std::fabs(h - ph), std::fabs(w - ph) + std::fabs(h - pw));
    // Strictly less, so the first of several equally close papers wins. There is no upper limit:
    // the nearest paper is taken however far off it is.
    if (distance < bestDistance) {
      bestDistance = distance;
      pBest = &paper;
    }
  }
  // Nothing was chosen, as when the device offers no media; the stored media name is unchanged.
  if (!pBest)
    return eInvalidInput;
  // Only the name is taken over. Paper size and margins are not updated from the chosen paper.
  pImpl->m_canonicalMediaName = pBest->canonicalName;
  return eOk;
}

OdResult OdDbPlotSettingsValidator::plotDeviceStringArray(OdArray<OdString>& plotDeviceList) {
  VALIDATOR_ENTER("plotDeviceStringArray");
  // Emptied before the extension is looked up, so a caller that gets eNotApplicable does not see
  // names from an earlier query.
  plotDeviceList.clear();
  OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
  if (pPE.isNull())
    return eNotApplicable;
  return pPE->getDeviceList(plotDeviceList);
}

OdResult OdDbPlotSettingsValidator::canonicalMediaNameArray(OdDbPlotSettings* pPlotSet, OdArray<OdString>& mediaList) {
  VALIDATOR_ENTER("canonicalMediaNameArray");
  mediaList.clear();
  OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
  if (pPE.isNull())
    return eNotApplicable;
  // Tested after the extension, so a null target without an extension gives eNotApplicable and not
  // eInvalidInput.
  if (!pPlotSet)
    return eInvalidInput;
  const OdString device = pPlotSet->getPlotCfgName();
  // The wider interface returns the names directly. Otherwise the full paper descriptions are
  // fetched and their names picked out.
  OdDbPlotSettingsValidator2PEPtr pPE2 = OdDbPlotSettingsValidator2PE::cast(pPE.get());
  if (!pPE2.isNull())
    return pPE2->getCanonicalMediaNameList(device, mediaList);
  OdArray<OdDbPlotSettingsValidatorPE::psvPaperInfo> media;
  const OdResult res = pPE->getMediaList(device, media, false);
  // Names that arrived are passed on even if the extension also reported an error, which goes to
  // the caller as the result.
  for (const auto& paper : media)
    mediaList.append(paper.canonicalName);
  return res;
}

OdResult OdDbPlotSettingsValidator::plotStyleSheetList(OdArray<OdString>& styleList) {
  VALIDATOR_ENTER("plotStyleSheetList");
  styleList.clear();
  OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
  if (pPE.isNull())
    return eNotApplicable;
  return pPE->getPlotStyleSheetList(styleList);
}

OdResult OdDbPlotSettingsValidator::getLocaleMediaName(OdDbPlotSettings* pPlotSet, const OdString& canonicalName,
                                                       OdString& localeName) {
  VALIDATOR_ENTER("getLocaleMediaName", text(canonicalName));
  OdSmartPtr<OdDbPlotSettingsValidatorPE> pPE = protocolExtension();
  if (pPE.isNull())
    return eNotApplicable;
  if (!pPlotSet)
    return eInvalidInput;
  const OdString device = pPlotSet->getPlotCfgName();
  OdDbPlotSettingsValidator2PEPtr pPE2 = OdDbPlotSettingsValidator2PE::cast(pPE.get());
  if (!pPE2.isNull())
    return pPE2->getLocalMediaName(device, canonicalName, localeName);
  // The narrower interface has no separate name query; its media check fills in the locale name as
  // a by-product, and its result is returned.
  return pPE->hasMedia(device, canonicalName, &localeName);
}

// The settings argument is unused because the lists belong to the extension and not to one page.
OdResult OdDbPlotSettingsValidator::refreshLists(OdDbPlotSettings* /*pPlotSet*/) {
  VALIDATOR_ENTER("refreshLists");
  OdDbPlotSettingsValidator2PEPtr pPE2 = OdDbPlotSettingsValidator2PE::cast(protocolExtension().get());
  // An extension without the wider interface is left alone, and the call still succeeds.
  if (!pPE2.isNull())
    pPE2->refreshLists();
  return eOk;
}

OdResult OdDbPlotSettingsValidator::setDefaultPlotConfig(OdDbPlotSettings* pPlotSet) {
  VALIDATOR_ENTER("setDefaultPlotConfig");
  VALIDATOR_TARGET(pImpl, pPlotSet);
  // Written straight to the fields instead of through setPlotCfgName(), so a single operation is
  // recorded and no device lookup takes place.
  pImpl->m_plotCfgName = kNoneDevice;
  pImpl->m_canonicalMediaName = kNoneMedia;
  return eOk;
}

// --- OdDbPlotSettingsValidator2 -----------------------------------------------------------

OdResult OdDbPlotSettingsValidator2::initPlotSettings(OdDbPlotSettings* pPlotSet) {
  // Resets device, media, units, plot type, rotation, origin, scales, style sheet and two flags.
  // Paper size, margins, plot window, view and the remaining flags keep their values.
  VALIDATOR_ENTER("initPlotSettings");
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_plotCfgName = kNoneDevice;
  pImpl->m_canonicalMediaName = kNoneMedia;
  pImpl->m_paperUnits = static_cast<OdInt16>(OdDbPlotSettings::kMillimeters);
  pImpl->m_plotType = static_cast<OdInt16>(OdDbPlotSettings::kLayout);
  pImpl->m_rotation = static_cast<OdInt16>(OdDbPlotSettings::k0degrees);
  pImpl->m_plotOriginX = 0.0;
  pImpl->m_plotOriginY = 0.0;
  pImpl->m_stdScaleType = static_cast<OdInt16>(OdDbPlotSettings::k1_1);
  // Written together with the 1:1 type above, since the factor is stored separately and must agree
  // with it.
  pImpl->m_stdScale = 1.0;
  pImpl->m_customNumerator = 1.0;
  pImpl->m_customDenominator = 1.0;
  pImpl->m_styleSheet = OdString();
  pImpl->setFlag(OdDbPlotSettings::kUseStandardScale, true);
  pImpl->setFlag(OdDbPlotSettings::kPlotCentered, false);
  return eOk;
}

OdResult OdDbPlotSettingsValidator2::setPlotPaperSize(OdDbPlotSettings* pPlotSet, double width, double height) {
  VALIDATOR_ENTER("setPlotPaperSize", text(width), text(height));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_paperWidth = width;
  pImpl->m_paperHeight = height;
  return eOk;
}

// The order here is left, top, right, bottom, while getPlotPaperMargins() returns left, bottom,
// right, top. Passing the values across by position would swap top and bottom.
OdResult OdDbPlotSettingsValidator2::setPlotPaperMargins(OdDbPlotSettings* pPlotSet, double left, double top,
                                                         double right, double bottom) {
  VALIDATOR_ENTER("setPlotPaperMargins", text(left), text(top), text(right), text(bottom));
  VALIDATOR_TARGET(pImpl, pPlotSet);
  pImpl->m_marginLeft = left;
  pImpl->m_marginTop = top;
  pImpl->m_marginRight = right;
  pImpl->m_marginBottom = bottom;
  return eOk;
}

OdDbPlotSettingsValidator2::RecomputationHold OdDbPlotSettingsValidator2::holdRecomputation() {
  // The bit is set while recomputation is allowed, so clearing it starts the hold. The returned
  // object carries the address of m_flags and thus depends on this validator staying alive.
  m_flags &= ~static_cast<OdUInt32>(kRecomputeBit);
  return RecomputationHold{&m_flags, static_cast<OdUInt32>(kRecomputeBit), true};
}

int OdDbPlotSettingsValidator2::recomputePlotData(OdDbPlotSettings* /*pPlotSet*/) {
  // This method returns int, so a refusal code comes back as a plain number.
  VALIDATOR_ENTER("recomputePlotData");
  // While held, the call reports 1 and is not counted; otherwise it is counted and gives 0. No
  // plot data is touched in either case.
  if (isRecomputationHeld())
    return 1;
  ++m_recomputeCount;
  return 0;
}

bool OdDbPlotSettingsValidator2::isRecomputationHeld() const { return (m_flags & kRecomputeBit) == 0; }

// The count exists only in the derived validator, so a validator of the base class reports 0.
int OdDbPlotSettingsValidatorState::recomputeCount(OdDbPlotSettingsValidator* pValidator) {
  OdDbPlotSettingsValidator2Ptr pValidator2 = OdDbPlotSettingsValidator2::cast(pValidator);
  return pValidator2.isNull() ? 0 : pValidator2->m_recomputeCount;
}
