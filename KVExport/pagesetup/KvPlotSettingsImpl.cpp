/*
 * Holds a page setup in memory, built around one SDK plot settings object. Most getters and
 * setters pass straight through view(), a short-lived wrapper over that object, and return what it
 * returns. The view name, print-to-file flag, copy count and print stamp live in members beside
 * it, so code that copies a setup has to carry them separately, as rawAssign does. Plot
 * transparency lives in both places, with the member standing in when the wrapper has no recorded
 * value. Constructors set starting values first and then copy from the source.
 */
#include "KvPlotSettingsImpl.h"

#include "KvPlotSettingsInternal.h"

CKvPlotSettingsImpl::CKvPlotSettingsImpl()
{
    // Always this class's own starting values; a derived class runs its own afterwards.
    CKvPlotSettingsImpl::init();
}

// The base is default-constructed, not copied; the source's values arrive through copyObject
// alone.
CKvPlotSettingsImpl::CKvPlotSettingsImpl(const CKvPlotSettingsImpl& source) : CKvPlotSettingsBase()
{
    // Runs before the copy, so that whatever copyObject does not set holds a starting value; the
    // other way round, init would overwrite what was just copied.
    CKvPlotSettingsImpl::init();
    copyObject(source);
}

// Takes a page setup of another storage kind as well, reading it through the common base.
CKvPlotSettingsImpl::CKvPlotSettingsImpl(const CKvPlotSettingsBase& source) : CKvPlotSettingsBase()
{
    CKvPlotSettingsImpl::init();
    copyObject(source);
}

CKvPlotSettingsImpl::~CKvPlotSettingsImpl() = default;

// No init here, unlike in the constructors: a value that copyObject does not set keeps what this
// object held before. The self test avoids reading and writing the same object.
CKvPlotSettingsImpl& CKvPlotSettingsImpl::operator=(const CKvPlotSettingsImpl& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

CKvPlotSettingsImpl& CKvPlotSettingsImpl::operator=(const CKvPlotSettingsBase& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

// Made anew on each call and cheap to discard, since the state stays in m_settings. The setters
// rely on this: they write through a temporary wrapper and the change must outlast it.
CKvPlotSettingsInternal CKvPlotSettingsImpl::view() const
{
    return CKvPlotSettingsInternal(m_settings);
}

// The SDK object's values go through the wrapper, the others straight into the members. The
// constructors call it with the class name spelled out, so an override in a derived class is not
// run at that point.
void CKvPlotSettingsImpl::init()
{
    CKvPlotSettingsInternal settings = view();
    settings.setCustomPrintScale(0.0, 1.0);
    settings.setShadePlotCustomDPI(600);
    settings.setOffset(Offset{0.0, 0.0});
    m_printToFile = false;
    m_numberOfCopies = 1;
    m_printStamp = false;
    // -1 means that no choice has been recorded, as distinct from 0 for off and 1 for on.
    m_plotTransparency = -1;
}

int CKvPlotSettingsImpl::storageType() const
{
    return kMemory;
}

// Same pointer and same lifetime rule as ref().
CKvPlotSettingsImpl::operator OdSmartPtr<OdDbPlotSettings>()
{
    return ref();
}

// Points at the member itself, not at a copy, so changes made through it change this page setup.
// The object is destroyed along with this one whatever the reference count says, so the pointer
// must not be kept longer than the page setup.
OdSmartPtr<OdDbPlotSettings> CKvPlotSettingsImpl::ref()
{
    return OdSmartPtr<OdDbPlotSettings>(&m_settings);
}

void CKvPlotSettingsImpl::rawAssign(const CKvPlotSettingsBase& source)
{
    // Straight into the SDK object, past any setter that a derived kind validates.
    view().assign(source);
    // These values have no place in the SDK object of this class, so the assignment above does not
    // bring them into the members and they are copied one by one.
    m_viewName = source.viewName();
    m_printToFile = source.printToFile();
    m_numberOfCopies = source.numberOfCopies();
    m_printStamp = source.printStamp();
    // The raw member is copied, -1 included, without asking the source's getter. For a source of
    // another kind the cast gives null and this object keeps the transparency it had.
    if (const CKvPlotSettingsImpl* memory = dynamic_cast<const CKvPlotSettingsImpl*>(&source))
        m_plotTransparency = memory->m_plotTransparency;
}

// --- values of the SDK object ----------------------------------------------------------------

OdDbDatabase* CKvPlotSettingsImpl::database() const { return view().database(); }
void CKvPlotSettingsImpl::setDatabase(OdDbDatabase* database) { view().setDatabase(database); }
bool CKvPlotSettingsImpl::isModel() const { return view().isModel(); }
CKvString CKvPlotSettingsImpl::name() const { return view().name(); }
CKvString CKvPlotSettingsImpl::systemPrinterName() const { return view().systemPrinterName(); }
CKvString CKvPlotSettingsImpl::systemPaperName() const { return view().systemPaperName(); }
CKvString CKvPlotSettingsImpl::currentStylesheet() const { return view().currentStylesheet(); }
OdDbPlotSettings::PlotPaperUnits CKvPlotSettingsImpl::paperUnits() const { return view().paperUnits(); }
double CKvPlotSettingsImpl::paperWidth() const { return view().paperWidth(); }
double CKvPlotSettingsImpl::paperHeight() const { return view().paperHeight(); }
double CKvPlotSettingsImpl::topMargin() const { return view().topMargin(); }
double CKvPlotSettingsImpl::rightMargin() const { return view().rightMargin(); }
double CKvPlotSettingsImpl::bottomMargin() const { return view().bottomMargin(); }
double CKvPlotSettingsImpl::leftMargin() const { return view().leftMargin(); }
bool CKvPlotSettingsImpl::useStdScale() const { return view().useStdScale(); }
OdDbPlotSettings::StdScaleType CKvPlotSettingsImpl::scaleType() const { return view().scaleType(); }
double CKvPlotSettingsImpl::scaleFactor() const { return view().scaleFactor(); }
double CKvPlotSettingsImpl::numerator() const { return view().numerator(); }
double CKvPlotSettingsImpl::denominator() const { return view().denominator(); }
bool CKvPlotSettingsImpl::scaleLineweights() const { return view().scaleLineweights(); }
OdDbPlotSettings::PlotType CKvPlotSettingsImpl::plotType() const { return view().plotType(); }
CKvPlotSettingsBase::Window CKvPlotSettingsImpl::window() const { return view().window(); }
OdDbPlotSettings::ShadePlotType CKvPlotSettingsImpl::shadePlot() const { return view().shadePlot(); }
OdDbPlotSettings::ShadePlotResLevel CKvPlotSettingsImpl::shadePlotResLevel() const { return view().shadePlotResLevel(); }
int CKvPlotSettingsImpl::shadePlotCustomDPI() const { return view().shadePlotCustomDPI(); }
OdDbPlotSettings::PlotRotation CKvPlotSettingsImpl::rotation() const { return view().rotation(); }
bool CKvPlotSettingsImpl::centered() const { return view().centered(); }
CKvPlotSettingsBase::Offset CKvPlotSettingsImpl::offset() const { return view().offset(); }
CKvPlotSettingsBase::Offset CKvPlotSettingsImpl::relativeOffset() const { return view().relativeOffset(); }
OdGePoint2d CKvPlotSettingsImpl::paperImageOrigin() const { return view().paperImageOrigin(); }
bool CKvPlotSettingsImpl::usePrintStyles() const { return view().usePrintStyles(); }
bool CKvPlotSettingsImpl::displayPrintStyles() const { return view().displayPrintStyles(); }
bool CKvPlotSettingsImpl::useLineWeights() const { return view().useLineWeights(); }
bool CKvPlotSettingsImpl::printSheetLast() const { return view().printSheetLast(); }
bool CKvPlotSettingsImpl::hideGeometry() const { return view().hideGeometry(); }

// This setter and those below hand back the wrapper's result unchanged, so a refusal there reaches
// the caller as false.
bool CKvPlotSettingsImpl::setModel(bool model) { return view().setModel(model); }
bool CKvPlotSettingsImpl::setName(const CKvString& name) { return view().setName(name); }
bool CKvPlotSettingsImpl::setSystemPrinterName(const CKvString& name) { return view().setSystemPrinterName(name); }
// Expects the canonical media name. The entries of allPaperNames are local names, with a prefix
// added for custom sizes, and must be translated before they are passed here.
bool CKvPlotSettingsImpl::setSystemPaperName(const CKvString& canonicalName) { return view().setSystemPaperName(canonicalName); }
bool CKvPlotSettingsImpl::setPaperUnits(OdDbPlotSettings::PlotPaperUnits units) { return view().setPaperUnits(units); }
bool CKvPlotSettingsImpl::setUseStdScale(bool use) { return view().setUseStdScale(use); }
bool CKvPlotSettingsImpl::setScaleType(OdDbPlotSettings::StdScaleType type) { return view().setScaleType(type); }
bool CKvPlotSettingsImpl::setCustomPrintScale(double numerator, double denominator) { return view().setCustomPrintScale(numerator, denominator); }
bool CKvPlotSettingsImpl::setScaleLineweights(bool scale) { return view().setScaleLineweights(scale); }
bool CKvPlotSettingsImpl::setPlotType(OdDbPlotSettings::PlotType type) { return view().setPlotType(type); }
bool CKvPlotSettingsImpl::setWindow(Window window) { return view().setWindow(window); }
bool CKvPlotSettingsImpl::setCurrentStylesheet(const CKvString& name) { return view().setCurrentStylesheet(name); }
bool CKvPlotSettingsImpl::setShadePlot(OdDbPlotSettings::ShadePlotType type) { return view().setShadePlot(type); }
bool CKvPlotSettingsImpl::setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level) { return view().setShadePlotResLevel(level); }
bool CKvPlotSettingsImpl::setShadePlotCustomDPI(int dpi) { return view().setShadePlotCustomDPI(dpi); }
bool CKvPlotSettingsImpl::setRotation(OdDbPlotSettings::PlotRotation rotation) { return view().setRotation(rotation); }
bool CKvPlotSettingsImpl::setCentered(bool centered) { return view().setCentered(centered); }
bool CKvPlotSettingsImpl::setOffset(Offset offset) { return view().setOffset(offset); }
bool CKvPlotSettingsImpl::setRelativeOffset(Offset offset) { return view().setRelativeOffset(offset); }
bool CKvPlotSettingsImpl::setPaperImageOrigin(OdGePoint2d origin) { return view().setPaperImageOrigin(origin); }
bool CKvPlotSettingsImpl::setUsePrintStyles(bool use) { return view().setUsePrintStyles(use); }
bool CKvPlotSettingsImpl::setDisplayPrintStyles(bool display) { return view().setDisplayPrintStyles(display); }
bool CKvPlotSettingsImpl::setUseLineWeights(bool use) { return view().setUseLineWeights(use); }
bool CKvPlotSettingsImpl::setPrintSheetLast(bool last) { return view().setPrintSheetLast(last); }
bool CKvPlotSettingsImpl::setHideGeometry(bool hide) { return view().setHideGeometry(hide); }
// The order is left, top, right, bottom. All four are doubles, so the compiler will not notice a
// swapped pair.
bool CKvPlotSettingsImpl::setMargins(double left, double top, double right, double bottom) { return view().setMargins(left, top, right, bottom); }
bool CKvPlotSettingsImpl::setPaperSize(double width, double height) { return view().setPaperSize(width, height); }
bool CKvPlotSettingsImpl::setScaleFactor(double factor) { return view().setScaleFactor(factor); }

// --- values kept beside the SDK object -------------------------------------------------------

CKvString CKvPlotSettingsImpl::viewName() const
{
    return m_viewName;
}

// Stored as given, without looking it up among the drawing's views; allViewNames lists those that
// exist for the current space.
bool CKvPlotSettingsImpl::setViewName(const CKvString& name)
{
    m_viewName = name;
    return true;
}

// This and the next two read the members directly, so the answers do not depend on the SDK object
// or on a drawing.
bool CKvPlotSettingsImpl::printToFile() const { return m_printToFile; }
bool CKvPlotSettingsImpl::printStamp() const { return m_printStamp; }
int CKvPlotSettingsImpl::numberOfCopies() const { return m_numberOfCopies; }

bool CKvPlotSettingsImpl::setPrintToFile(bool toFile)
{
    m_printToFile = toFile;
    return true;
}

bool CKvPlotSettingsImpl::setPrintStamp(bool stamp)
{
    m_printStamp = stamp;
    return true;
}

// Keeps the number as passed, with no range check, and reports success in every case.
bool CKvPlotSettingsImpl::setNumberOfCopies(int copies)
{
    m_numberOfCopies = copies;
    return true;
}

// Gives 1, 0 or -1 for on, off or never recorded, so the result must not be used as a plain bool:
// -1 would count as true.
int CKvPlotSettingsImpl::usePlotTransparency() const
{
    // An object in no drawing cannot read its own extended data back: the member remembers.
    const int recorded = view().usePlotTransparency();
    // After setUsePlotTransparency(true) on an object in no drawing, the wrapper still reports -1
    // and the remembered 1 is returned.
    if (recorded == -1)
        return m_plotTransparency;
    // A recorded value wins over the member and refreshes it, so the last known answer remains if
    // the record can no longer be read. This getter therefore writes to the object although it is
    // const.
    m_plotTransparency = recorded;
    return recorded;
}

void CKvPlotSettingsImpl::setUsePlotTransparency(bool use) const
{
    // The member is set whether or not the wrapper can record the value, which is what lets the
    // getter answer correctly outside a drawing.
    m_plotTransparency = use ? 1 : 0;
    view().setUsePlotTransparency(use);
}
