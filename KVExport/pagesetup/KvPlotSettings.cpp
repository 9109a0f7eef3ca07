/*
 * Passes page-setup calls on to an object behind a shared pointer, so that page setups of
 * different storage kinds can be held, copied and reassigned as plain values. A change made
 * through one handle shows through each handle that shares the object. A handle may refer to
 * another handle, and reads and changes then run down the chain. The static type of what is
 * assigned decides the effect: another handle rebinds this one, while any other page setup has its
 * values written into the shared object.
 */
#include "KvPlotSettings.h"

#include "KvPlotSettingsImpl.h"

// Starts without a page setup. Only assigning another handle fills it later, since assigning the
// values of a page setup to an empty handle does nothing.
CKvPlotSettings::CKvPlotSettings() = default;

// The shared count starts here at one, so a further handle on the same object must be copied from
// this one and not built from the raw pointer again, or the object would be deleted twice.
CKvPlotSettings::CKvPlotSettings(CKvPlotSettingsBase* settings) : m_settings(settings)
{
}

// Shares the page setup and copies no values. Overload choice goes by static type: a
// CKvPlotSettings argument lands here, whereas the same object passed as a non-const
// CKvPlotSettingsBase reference reaches the constructor that makes an in-memory copy.
CKvPlotSettings::CKvPlotSettings(const CKvPlotSettings& other) : CKvPlotSettingsBase(), m_settings(other.m_settings)
{
}

// A moved-from handle keeps its reference: both refer to the same page setup.
CKvPlotSettings::CKvPlotSettings(CKvPlotSettings&& other) : CKvPlotSettingsBase(), m_settings(other.m_settings)
{
}

// The new handle refers to an in-memory copy of the source, so that it keeps the values.
CKvPlotSettings::CKvPlotSettings(CKvPlotSettingsBase& source) : m_settings(new CKvPlotSettingsImpl(source))
{
}

CKvPlotSettings::~CKvPlotSettings() = default;

CKvPlotSettings& CKvPlotSettings::operator=(const CKvPlotSettings& other)
{
    // Rebinding gives up this handle's share of its old page setup, which is deleted if no other
    // handle holds it. Handles that still share the old one stay with it.
    m_settings = other.m_settings;
    return *this;
}

CKvPlotSettings& CKvPlotSettings::operator=(const CKvPlotSettingsBase& source)
{
    // Skipped for an empty handle, which has nowhere to put values, and when the source is this
    // handle or its own page setup, where the values would be copied onto themselves. Otherwise
    // the copy is seen by all handles that share the page setup.
    if (m_settings && &source != this && &source != m_settings.get())
        copyObject(source);
    return *this;
}

// Follows handles until another kind is found. For a handle on a second handle on an in-memory
// page setup, the first answer is 1 (kHandle), so the walk steps to the second handle, whose
// object answers 2 (kMemory), and 2 is returned. If the second handle is empty, the loop ends and
// 6 comes back.
int CKvPlotSettings::referencedStorageType()
{
    const CKvPlotSettings* handle = this;
    while (handle->m_settings)
    {
        const int kind = handle->m_settings->storageType();
        if (kind != kHandle)
            return kind;
        // The cast relies on kHandle being answered by CKvPlotSettings objects alone; a different
        // class answering that kind would be misread here and in createCopy().
        handle = static_cast<const CKvPlotSettings*>(handle->m_settings.get());
    }
    return kEmptyHandle;
}

int CKvPlotSettings::storageType() const
{
    return kHandle;
}

// Handed on whole, so that the referred page setup runs its own assign and decides by its own
// validated() whether to validate afterwards. The inherited version would ask this handle, whose
// validated() is the default false.
void CKvPlotSettings::assign(const OdDbPlotSettings& settings)
{
    if (m_settings)
        m_settings->assign(settings);
}

void CKvPlotSettings::copy(OdDbPlotSettings& settings) const
{
    if (m_settings)
        m_settings->copy(settings);
}

// Same result as ref(), so an empty handle converts to a null smart pointer, which the caller has
// to test for.
CKvPlotSettings::operator OdSmartPtr<OdDbPlotSettings>()
{
    return ref();
}

OdSmartPtr<OdDbPlotSettings> CKvPlotSettings::ref()
{
    return m_settings ? m_settings->ref() : OdSmartPtr<OdDbPlotSettings>();
}

void CKvPlotSettings::rawAssign(const CKvPlotSettingsBase& source)
{
    if (m_settings)
        m_settings->rawAssign(source);
}

// Tells only whether a page setup is attached. The attached one's own isValid() is not asked, so a
// handle on an empty handle counts as valid.
bool CKvPlotSettings::isValid()
{
    return m_settings != nullptr;
}

void CKvPlotSettings::setDatabase(OdDbDatabase* database)
{
    if (m_settings)
        m_settings->setDatabase(database);
}

// Can be const because the change lands in the shared page setup and not in the handle's own
// members. Nothing is returned, so a call on an empty handle passes unnoticed, unlike the setters
// below, which answer false.
void CKvPlotSettings::setUsePlotTransparency(bool use) const
{
    if (m_settings)
        m_settings->setUsePlotTransparency(use);
}

// The getters ask the page setup on each call and keep nothing, so their answers follow changes
// made through other handles. The value after the colon is used just for an empty handle.
OdDbDatabase* CKvPlotSettings::database() const { return m_settings ? m_settings->database() : nullptr; }
bool CKvPlotSettings::isModel() const { return m_settings ? m_settings->isModel() : false; }
CKvString CKvPlotSettings::name() const { return m_settings ? m_settings->name() : CKvString(); }
CKvString CKvPlotSettings::systemPrinterName() const { return m_settings ? m_settings->systemPrinterName() : CKvString(); }
CKvString CKvPlotSettings::systemPaperName() const { return m_settings ? m_settings->systemPaperName() : CKvString(); }
CKvString CKvPlotSettings::viewName() const { return m_settings ? m_settings->viewName() : CKvString(); }
CKvString CKvPlotSettings::currentStylesheet() const { return m_settings ? m_settings->currentStylesheet() : CKvString(); }
OdDbPlotSettings::PlotPaperUnits CKvPlotSettings::paperUnits() const { return m_settings ? m_settings->paperUnits() : OdDbPlotSettings::kMillimeters; }
double CKvPlotSettings::paperWidth() const { return m_settings ? m_settings->paperWidth() : 0.0; }
double CKvPlotSettings::paperHeight() const { return m_settings ? m_settings->paperHeight() : 0.0; }
double CKvPlotSettings::topMargin() const { return m_settings ? m_settings->topMargin() : 0.0; }
double CKvPlotSettings::rightMargin() const { return m_settings ? m_settings->rightMargin() : 0.0; }
double CKvPlotSettings::bottomMargin() const { return m_settings ? m_settings->bottomMargin() : 0.0; }
double CKvPlotSettings::leftMargin() const { return m_settings ? m_settings->leftMargin() : 0.0; }
bool CKvPlotSettings::useStdScale() const { return m_settings ? m_settings->useStdScale() : false; }
OdDbPlotSettings::StdScaleType CKvPlotSettings::scaleType() const { return m_settings ? m_settings->scaleType() : OdDbPlotSettings::kScaleToFit; }
// An empty handle gives 0 here and for the numerator and denominator, not the base class's default
// factor of 1, so a caller that divides by them needs isValid() first.
double CKvPlotSettings::scaleFactor() const { return m_settings ? m_settings->scaleFactor() : 0.0; }
double CKvPlotSettings::numerator() const { return m_settings ? m_settings->numerator() : 0.0; }
double CKvPlotSettings::denominator() const { return m_settings ? m_settings->denominator() : 0.0; }
bool CKvPlotSettings::scaleLineweights() const { return m_settings ? m_settings->scaleLineweights() : false; }
OdDbPlotSettings::PlotType CKvPlotSettings::plotType() const { return m_settings ? m_settings->plotType() : OdDbPlotSettings::kDisplay; }
CKvPlotSettings::Window CKvPlotSettings::window() const { return m_settings ? m_settings->window() : Window(); }
OdDbPlotSettings::ShadePlotType CKvPlotSettings::shadePlot() const { return m_settings ? m_settings->shadePlot() : OdDbPlotSettings::kAsDisplayed; }
OdDbPlotSettings::ShadePlotResLevel CKvPlotSettings::shadePlotResLevel() const { return m_settings ? m_settings->shadePlotResLevel() : OdDbPlotSettings::kNormal; }
int CKvPlotSettings::shadePlotCustomDPI() const { return m_settings ? m_settings->shadePlotCustomDPI() : 0; }
OdDbPlotSettings::PlotRotation CKvPlotSettings::rotation() const { return m_settings ? m_settings->rotation() : OdDbPlotSettings::k0degrees; }
bool CKvPlotSettings::centered() const { return m_settings ? m_settings->centered() : false; }
CKvPlotSettings::Offset CKvPlotSettings::offset() const { return m_settings ? m_settings->offset() : Offset(); }
CKvPlotSettings::Offset CKvPlotSettings::relativeOffset() const { return m_settings ? m_settings->relativeOffset() : Offset(); }
OdGePoint2d CKvPlotSettings::paperImageOrigin() const { return m_settings ? m_settings->paperImageOrigin() : OdGePoint2d(); }
bool CKvPlotSettings::usePrintStyles() const { return m_settings ? m_settings->usePrintStyles() : false; }
bool CKvPlotSettings::displayPrintStyles() const { return m_settings ? m_settings->displayPrintStyles() : false; }
bool CKvPlotSettings::useLineWeights() const { return m_settings ? m_settings->useLineWeights() : false; }
bool CKvPlotSettings::printSheetLast() const { return m_settings ? m_settings->printSheetLast() : false; }
bool CKvPlotSettings::hideGeometry() const { return m_settings ? m_settings->hideGeometry() : false; }
bool CKvPlotSettings::printToFile() const { return m_settings ? m_settings->printToFile() : false; }
bool CKvPlotSettings::printStamp() const { return m_settings ? m_settings->printStamp() : false; }
int CKvPlotSettings::numberOfCopies() const { return m_settings ? m_settings->numberOfCopies() : 1; }
// The -1 of an empty handle is neither on nor off; copyObject() compares the answer with 1, so -1
// is copied as false.
int CKvPlotSettings::usePlotTransparency() const { return m_settings ? m_settings->usePlotTransparency() : -1; }
// From the setters, false can mean an empty handle or a refusal by the page setup itself;
// isValid() tells the two apart.
bool CKvPlotSettings::setModel(bool model) { return m_settings ? m_settings->setModel(model) : false; }
bool CKvPlotSettings::setName(const CKvString& name) { return m_settings ? m_settings->setName(name) : false; }
bool CKvPlotSettings::setSystemPrinterName(const CKvString& name) { return m_settings ? m_settings->setSystemPrinterName(name) : false; }
bool CKvPlotSettings::setSystemPaperName(const CKvString& canonicalName) { return m_settings ? m_settings->setSystemPaperName(canonicalName) : false; }
bool CKvPlotSettings::setPaperUnits(OdDbPlotSettings::PlotPaperUnits units) { return m_settings ? m_settings->setPaperUnits(units) : false; }
bool CKvPlotSettings::setUseStdScale(bool use) { return m_settings ? m_settings->setUseStdScale(use) : false; }
bool CKvPlotSettings::setScaleType(OdDbPlotSettings::StdScaleType type) { return m_settings ? m_settings->setScaleType(type) : false; }
bool CKvPlotSettings::setCustomPrintScale(double numerator, double denominator) { return m_settings ? m_settings->setCustomPrintScale(numerator, denominator) : false; }
bool CKvPlotSettings::setScaleLineweights(bool scale) { return m_settings ? m_settings->setScaleLineweights(scale) : false; }
bool CKvPlotSettings::setPlotType(OdDbPlotSettings::PlotType type) { return m_settings ? m_settings->setPlotType(type) : false; }
bool CKvPlotSettings::setViewName(const CKvString& name) { return m_settings ? m_settings->setViewName(name) : false; }
bool CKvPlotSettings::setWindow(Window window) { return m_settings ? m_settings->setWindow(window) : false; }
bool CKvPlotSettings::setCurrentStylesheet(const CKvString& name) { return m_settings ? m_settings->setCurrentStylesheet(name) : false; }
bool CKvPlotSettings::setShadePlot(OdDbPlotSettings::ShadePlotType type) { return m_settings ? m_settings->setShadePlot(type) : false; }
bool CKvPlotSettings::setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level) { return m_settings ? m_settings->setShadePlotResLevel(level) : false; }
bool CKvPlotSettings::setShadePlotCustomDPI(int dpi) { return m_settings ? m_settings->setShadePlotCustomDPI(dpi) : false; }
bool CKvPlotSettings::setRotation(OdDbPlotSettings::PlotRotation rotation) { return m_settings ? m_settings->setRotation(rotation) : false; }
bool CKvPlotSettings::setCentered(bool centered) { return m_settings ? m_settings->setCentered(centered) : false; }
bool CKvPlotSettings::setOffset(Offset offset) { return m_settings ? m_settings->setOffset(offset) : false; }
bool CKvPlotSettings::setRelativeOffset(Offset offset) { return m_settings ? m_settings->setRelativeOffset(offset) : false; }
bool CKvPlotSettings::setPaperImageOrigin(OdGePoint2d origin) { return m_settings ? m_settings->setPaperImageOrigin(origin) : false; }
bool CKvPlotSettings::setUsePrintStyles(bool use) { return m_settings ? m_settings->setUsePrintStyles(use) : false; }
bool CKvPlotSettings::setDisplayPrintStyles(bool display) { return m_settings ? m_settings->setDisplayPrintStyles(display) : false; }
bool CKvPlotSettings::setUseLineWeights(bool use) { return m_settings ? m_settings->setUseLineWeights(use) : false; }
bool CKvPlotSettings::setPrintSheetLast(bool last) { return m_settings ? m_settings->setPrintSheetLast(last) : false; }
bool CKvPlotSettings::setHideGeometry(bool hide) { return m_settings ? m_settings->setHideGeometry(hide) : false; }
bool CKvPlotSettings::setPrintToFile(bool toFile) { return m_settings ? m_settings->setPrintToFile(toFile) : false; }
bool CKvPlotSettings::setPrintStamp(bool stamp) { return m_settings ? m_settings->setPrintStamp(stamp) : false; }
bool CKvPlotSettings::setNumberOfCopies(int copies) { return m_settings ? m_settings->setNumberOfCopies(copies) : false; }
// The order is left, top, right, bottom, while the getters above run top, right, bottom, left. All
// four are doubles, so the compiler cannot catch a swap: setMargins(5, 10, 6, 20) sends 5 to the
// left and 10 to the top.
bool CKvPlotSettings::setMargins(double left, double top, double right, double bottom) { return m_settings ? m_settings->setMargins(left, top, right, bottom) : false; }
bool CKvPlotSettings::setPaperSize(double width, double height) { return m_settings ? m_settings->setPaperSize(width, height) : false; }
bool CKvPlotSettings::setScaleFactor(double factor) { return m_settings ? m_settings->setScaleFactor(factor) : false; }
