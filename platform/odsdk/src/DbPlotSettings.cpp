/*
 * Holds the settings of a plotted page in a separately allocated OdDbPlotSettingsImpl and gives
 * checked access to it. Getters assert read access and setters assert write access before they
 * touch that object. Only part of the settings can be changed here; device, media, paper, origin,
 * window and scale are written by the plot settings validator, which reaches the same object
 * through getImpl(). The yes-or-no options share one flag word and go through flag() and
 * setFlag().
 */
#include "DbPlotSettings.h"

#include "DbInternals.h"
#include "DbPlotSettingsImpl.h"
#include "DbSymbolTable.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, RXIMPL_CONSTR)

OdDbPlotSettings::OdDbPlotSettings() : m_pImpl(new OdDbPlotSettingsImpl) {}

// Each settings object is the sole owner of its implementation. copyFrom() copies the contents and
// not the pointer, so nothing is deleted twice.
OdDbPlotSettings::~OdDbPlotSettings() { delete m_pImpl; }

double OdDbPlotSettings::stdScaleFactor(StdScaleType scaleType) {
  // Paper inches per drawing foot for the architectural scales, ratios for the others.
  switch (scaleType) {
    // Fitting has no fixed ratio, so this 1.0 is only a neutral answer; the validator's
    // setStdScaleType() does not store it.
    case kScaleToFit: return 1.0;
    case k1_128in_1ft: return 1.0 / 1536.0;
    case k1_64in_1ft: return 1.0 / 768.0;
    case k1_32in_1ft: return 1.0 / 384.0;
    case k1_16in_1ft: return 1.0 / 192.0;
    case k3_32in_1ft: return 1.0 / 128.0;
    // An eighth of an inch stands for the twelve inches of a foot: 0.125 / 12 = 1 / 96. The other
    // architectural scales follow the same sum, so 3 inches give 3 / 12 = 1 / 4.
    case k1_8in_1ft: return 1.0 / 96.0;
    case k3_16in_1ft: return 1.0 / 64.0;
    case k1_4in_1ft: return 1.0 / 48.0;
    case k3_8in_1ft: return 1.0 / 32.0;
    case k1_2in_1ft: return 1.0 / 24.0;
    case k3_4in_1ft: return 1.0 / 16.0;
    case k1in_1ft: return 1.0 / 12.0;
    case k3in_1ft: return 1.0 / 4.0;
    case k6in_1ft: return 1.0 / 2.0;
    case k1ft_1ft: return 1.0;
    case k1_1: return 1.0;
    case k1_2: return 1.0 / 2.0;
    case k1_4: return 1.0 / 4.0;
    case k1_8: return 1.0 / 8.0;
    case k1_10: return 1.0 / 10.0;
    case k1_16: return 1.0 / 16.0;
    case k1_20: return 1.0 / 20.0;
    case k1_30: return 1.0 / 30.0;
    case k1_40: return 1.0 / 40.0;
    case k1_50: return 1.0 / 50.0;
    case k1_100: return 1.0 / 100.0;
    case k2_1: return 2.0;
    case k4_1: return 4.0;
    case k8_1: return 8.0;
    case k10_1: return 10.0;
    case k100_1: return 100.0;
    case k1000_1: return 1000.0;
  }
  // Reached when the value matches no enumerator, which can happen because stdScaleType() casts a
  // stored integer without a range check.
  return 1.0;
}

OdString OdDbPlotSettings::getPlotSettingsName() const {
  assertReadEnabled();
  return m_pImpl->m_plotSettingsName;
}

OdResult OdDbPlotSettings::getPlotSettingsName(OdString& plotSettingsName) const {
  // The access check happens in the overload called here. Having passed it, this form has no
  // failure of its own to report.
  plotSettingsName = getPlotSettingsName();
  return eOk;
}

void OdDbPlotSettings::setPlotSettingsName(const OdString& plotSettingsName) {
  assertWriteEnabled();
  m_pImpl->m_plotSettingsName = plotSettingsName;
}

OdString OdDbPlotSettings::getPlotCfgName() const {
  assertReadEnabled();
  return m_pImpl->m_plotCfgName;
}

OdString OdDbPlotSettings::getCanonicalMediaName() const {
  assertReadEnabled();
  return m_pImpl->m_canonicalMediaName;
}

void OdDbPlotSettings::getPlotPaperSize(double& paperWidth, double& paperHeight) const {
  assertReadEnabled();
  paperWidth = m_pImpl->m_paperWidth;
  paperHeight = m_pImpl->m_paperHeight;
}

void OdDbPlotSettings::getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
  assertReadEnabled();
  left = m_pImpl->m_marginLeft;
  bottom = m_pImpl->m_marginBottom;
  right = m_pImpl->m_marginRight;
  top = m_pImpl->m_marginTop;
}

OdDbPlotSettings::PlotPaperUnits OdDbPlotSettings::plotPaperUnits() const {
  assertReadEnabled();
  // The field is a plain integer, so the caller gets whatever number was stored, cast to the enum.
  // The other enum getters work the same way.
  return static_cast<PlotPaperUnits>(m_pImpl->m_paperUnits);
}

void OdDbPlotSettings::getPlotOrigin(double& x, double& y) const {
  assertReadEnabled();
  x = m_pImpl->m_plotOriginX;
  y = m_pImpl->m_plotOriginY;
}

OdDbPlotSettings::PlotRotation OdDbPlotSettings::plotRotation() const {
  assertReadEnabled();
  return static_cast<PlotRotation>(m_pImpl->m_rotation);
}

OdDbPlotSettings::PlotType OdDbPlotSettings::plotType() const {
  assertReadEnabled();
  return static_cast<PlotType>(m_pImpl->m_plotType);
}

// Corners written by the validator's setPlotWindowArea() are already sorted, so the minimum does
// not exceed the maximum for them.
void OdDbPlotSettings::getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
  assertReadEnabled();
  xmin = m_pImpl->m_windowXmin;
  ymin = m_pImpl->m_windowYmin;
  xmax = m_pImpl->m_windowXmax;
  ymax = m_pImpl->m_windowYmax;
}

OdDbObjectId OdDbPlotSettings::plotViewId() const {
  assertReadEnabled();
  return m_pImpl->m_plotViewId;
}

OdString OdDbPlotSettings::getPlotViewName() const {
  assertReadEnabled();
  // Only the id of the view is stored, so the name is fetched from the view record on each call
  // and follows a rename. If no symbol table record can be opened, the name is empty.
  OdDbSymbolTableRecordPtr pView =
      OdDbSymbolTableRecord::cast(OdDbObjectInternals::open(m_pImpl->m_plotViewId, OdDb::kForRead).get());
  return pView.isNull() ? OdString() : pView->getName();
}

OdResult OdDbPlotSettings::getPlotViewName(OdString& viewName) const {
  viewName = getPlotViewName();
  return eOk;
}

OdDbPlotSettings::StdScaleType OdDbPlotSettings::stdScaleType() const {
  assertReadEnabled();
  return static_cast<StdScaleType>(m_pImpl->m_stdScaleType);
}

// Returns the stored factor and does not derive it from the scale type. The validator's
// setStdScaleType() sets both for fixed scales, while its setStdScale() changes the factor alone.
void OdDbPlotSettings::getStdScale(double& scale) const {
  assertReadEnabled();
  scale = m_pImpl->m_stdScale;
}

void OdDbPlotSettings::getCustomPrintScale(double& numerator, double& denominator) const {
  assertReadEnabled();
  numerator = m_pImpl->m_customNumerator;
  denominator = m_pImpl->m_customDenominator;
}

OdString OdDbPlotSettings::getCurrentStyleSheet() const {
  assertReadEnabled();
  return m_pImpl->m_styleSheet;
}

OdResult OdDbPlotSettings::getCurrentStyleSheet(OdString& styleSheetName) const {
  styleSheetName = getCurrentStyleSheet();
  return eOk;
}

OdDbPlotSettings::ShadePlotType OdDbPlotSettings::shadePlot() const {
  assertReadEnabled();
  return static_cast<ShadePlotType>(m_pImpl->m_shadePlot);
}

OdResult OdDbPlotSettings::setShadePlot(ShadePlotType shadePlot) {
  assertWriteEnabled();
  // Narrowed to the 16-bit field; shadePlot() casts it back.
  m_pImpl->m_shadePlot = static_cast<OdInt16>(shadePlot);
  return eOk;
}

OdDbPlotSettings::ShadePlotResLevel OdDbPlotSettings::shadePlotResLevel() const {
  assertReadEnabled();
  return static_cast<ShadePlotResLevel>(m_pImpl->m_shadePlotResLevel);
}

void OdDbPlotSettings::setShadePlotResLevel(ShadePlotResLevel resLevel) {
  assertWriteEnabled();
  m_pImpl->m_shadePlotResLevel = static_cast<OdInt16>(resLevel);
}

OdInt16 OdDbPlotSettings::shadePlotCustomDPI() const {
  assertReadEnabled();
  return m_pImpl->m_shadePlotCustomDPI;
}

void OdDbPlotSettings::setShadePlotCustomDPI(OdInt16 dpi) {
  assertWriteEnabled();
  m_pImpl->m_shadePlotCustomDPI = dpi;
}

void OdDbPlotSettings::getPaperImageOrigin(OdGePoint2d& origin) const {
  assertReadEnabled();
  origin = m_pImpl->m_paperImageOrigin;
}

void OdDbPlotSettings::setPaperImageOrigin(const OdGePoint2d& origin) {
  assertWriteEnabled();
  m_pImpl->m_paperImageOrigin = origin;
}

// Gives the whole flag word, with the bits that the named options below read one at a time.
OdUInt16 OdDbPlotSettings::plotLayoutFlags() const {
  assertReadEnabled();
  return m_pImpl->m_flags;
}

// The argument is a mask and not a bit number, so it is tested with AND directly.
bool OdDbPlotSettings::flag(OdUInt16 bit) const {
  assertReadEnabled();
  return (m_pImpl->m_flags & bit) != 0;
}

// Write access is asserted here because the implementation's setFlag() is also called by the
// validator, which makes its own check beforehand.
void OdDbPlotSettings::setFlag(OdUInt16 bit, bool value) {
  assertWriteEnabled();
  m_pImpl->setFlag(bit, value);
}

bool OdDbPlotSettings::plotViewportBorders() const { return flag(kPlotViewportBorders); }
void OdDbPlotSettings::setPlotViewportBorders(bool value) { setFlag(kPlotViewportBorders, value); }
bool OdDbPlotSettings::showPlotStyles() const { return flag(kShowPlotStyles); }
void OdDbPlotSettings::setShowPlotStyles(bool value) { setFlag(kShowPlotStyles, value); }
// Centring has a getter but no setter in this class, and so has the standard scale option; both
// are changed through the validator.
bool OdDbPlotSettings::plotCentered() const { return flag(kPlotCentered); }
bool OdDbPlotSettings::plotHidden() const { return flag(kPlotHidden); }
void OdDbPlotSettings::setPlotHidden(bool value) { setFlag(kPlotHidden, value); }
bool OdDbPlotSettings::useStandardScale() const { return flag(kUseStandardScale); }
bool OdDbPlotSettings::plotPlotStyles() const { return flag(kPlotPlotStyles); }
void OdDbPlotSettings::setPlotPlotStyles(bool value) { setFlag(kPlotPlotStyles, value); }
bool OdDbPlotSettings::scaleLineweights() const { return flag(kScaleLineweights); }
void OdDbPlotSettings::setScaleLineweights(bool value) { setFlag(kScaleLineweights, value); }
bool OdDbPlotSettings::printLineweights() const { return flag(kPrintLineweights); }
void OdDbPlotSettings::setPrintLineweights(bool value) { setFlag(kPrintLineweights, value); }
bool OdDbPlotSettings::drawViewportsFirst() const { return flag(kDrawViewportsFirst); }
void OdDbPlotSettings::setDrawViewportsFirst(bool value) { setFlag(kDrawViewportsFirst, value); }
bool OdDbPlotSettings::modelType() const { return flag(kModelType); }
void OdDbPlotSettings::setModelType(bool value) { setFlag(kModelType, value); }

// The base class copies its part first. A source that is not a plot settings object then adds
// nothing more, and copying an object onto itself leaves its settings as they are.
void OdDbPlotSettings::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  OdDbPlotSettingsPtr pSrc = OdDbPlotSettings::cast(pSource);
  if (!pSrc.isNull() && pSrc.get() != this)
    *m_pImpl = *pSrc->m_pImpl;
}

// --- direct access ------------------------------------------------------------------------

OdDbPlotSettingsImpl* OdDbPlotSettingsImpl::getImpl(const OdDbPlotSettings* pPlotSettings) {
  // Makes no access check, so the caller has to assert read or write access first, as the
  // validator's writable() does.
  return pPlotSettings ? pPlotSettings->m_pImpl : nullptr;
}

// Works only on objects that are not yet database resident; for a resident one the call does
// nothing, so it cannot be moved to another database this way.
void OdDbPlotSettingsImpl::setDatabase(OdDbObject* pObj, OdDbDatabase* pDb) {
  if (pObj && !pObj->isDBRO())
    OdDbObjectInternals::data(pObj).setDb(pDb);
}

// Takes a const object and asserts no write access itself, unlike the setters above.
void OdDbPlotSettingsImpl::setXDataUnchecked(const OdDbObject* pObj, const OdResBuf* pXData) {
  if (pObj)
    OdDbObjectInternals::setXData(pObj, pXData);
}
