/*
 * Carries values between page setups of any storage kind and supplies defaults for operations that
 * a kind does not override. Copies between page setups end in copyObject(), which reads the
 * source's getters and writes through the target's setters; SDK plot settings are first wrapped so
 * that they take the same path. A hold can keep plot data from being recomputed after each setter,
 * and the data is computed once when the copy is complete. Validation by the host then follows
 * only for kinds whose validated() asks for it.
 */
#include "KvPlotSettingsBase.h"

#include "KvDbPlotSettings.h"
#include "KvFilePlotSettingsList.h"
#include "KvPlotSettings.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"
#include "KvPlotSettingsManagerImpl.h"
#include "KvPrintSettings.h"

#include "DbPlotSettingsValidator.h"
#include "KvSystemServices.h"
#include "OdError.h"

const CKvString CKvPlotSettingsBase::noneDevice(L"None");

// --- RecomputationHold -----------------------------------------------------------------------

CKvPlotSettingsBase::RecomputationHold::RecomputationHold(OdUInt32* flagWord, OdUInt32 mask, bool restoreValue)
    : m_flagWord(flagWord), m_mask(mask), m_restoreValue(restoreValue)
{
}

// The source is emptied so that its destructor does not end the hold early; only one object may
// restore the flag.
CKvPlotSettingsBase::RecomputationHold::RecomputationHold(RecomputationHold&& other) noexcept
    : m_flagWord(other.m_flagWord), m_mask(other.m_mask), m_restoreValue(other.m_restoreValue)
{
    other.m_flagWord = nullptr;
}

CKvPlotSettingsBase::RecomputationHold& CKvPlotSettingsBase::RecomputationHold::operator=(
    RecomputationHold&& other) noexcept
{
    if (this != &other)
    {
        // The hold being replaced has to end first, because its flag word is forgotten on the next
        // line.
        release();
        m_flagWord = other.m_flagWord;
        m_mask = other.m_mask;
        m_restoreValue = other.m_restoreValue;
        other.m_flagWord = nullptr;
    }
    return *this;
}

CKvPlotSettingsBase::RecomputationHold::~RecomputationHold()
{
    release();
}

// Touches only the mask bits: a word of 5 with mask 2 becomes 7 when restoring true, and with mask
// 4 becomes 1 when restoring false. The pointer is then cleared, so the destructor does nothing
// after an explicit release. The flag word must outlive the hold.
void CKvPlotSettingsBase::RecomputationHold::release()
{
    if (!m_flagWord)
        return;
    if (m_restoreValue)
        *m_flagWord |= m_mask;
    else
        *m_flagWord &= ~m_mask;
    m_flagWord = nullptr;
}

// --- defaults of the virtual operations ------------------------------------------------------

CKvPlotSettingsBase::~CKvPlotSettingsBase() = default;

bool CKvPlotSettingsBase::validated() const
{
    return false;
}

void CKvPlotSettingsBase::assign(const OdDbPlotSettings& settings)
{
    CKvPlotSettingsInternal source(settings);
    copyObject(source);
    if (validated())
        validate();
}

void CKvPlotSettingsBase::copy(OdDbPlotSettings& settings) const
{
    CKvPlotSettingsInternal target(settings);
    target.copyObject(*this);
    // This object's validated() decides, but the static overload validates the settings just
    // written, not this object.
    if (validated())
        validate(&settings);
}

bool CKvPlotSettingsBase::isValid()
{
    return true;
}

double CKvPlotSettingsBase::scaleFactor() const
{
    return 1.0;
}

bool CKvPlotSettingsBase::printToFile() const
{
    return false;
}

bool CKvPlotSettingsBase::printStamp() const
{
    return false;
}

int CKvPlotSettingsBase::numberOfCopies() const
{
    return 1;
}

// True is returned though nothing is stored, so the matching getter keeps its fixed default; the
// same holds for the setters that follow, down to setScaleFactor().
bool CKvPlotSettingsBase::setPrintToFile(bool)
{
    return true;
}

bool CKvPlotSettingsBase::setPrintStamp(bool)
{
    return true;
}

bool CKvPlotSettingsBase::setNumberOfCopies(int)
{
    return true;
}

bool CKvPlotSettingsBase::setScaleFactor(double)
{
    return true;
}

CKvPlotSettingsBase::RecomputationHold CKvPlotSettingsBase::disablePlotDataRecomputation()
{
    return RecomputationHold();
}

int CKvPlotSettingsBase::computePlotData()
{
    return 0;
}

// --- assignment and copies -------------------------------------------------------------------

CKvPlotSettingsBase& CKvPlotSettingsBase::operator=(const CKvPlotSettingsBase& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

// Unlike assignment from another page setup, this goes through the virtual assign(), so a derived
// kind's own version applies, validation included.
CKvPlotSettingsBase& CKvPlotSettingsBase::operator=(const OdDbPlotSettings& source)
{
    assign(source);
    return *this;
}

CKvPlotSettingsBase& CKvPlotSettingsBase::operator=(const CKvPreferencesPlotSettings* source)
{
    assign(source);
    return *this;
}

CKvPlotSettingsBase& CKvPlotSettingsBase::operator=(const NSPrintInfo* source)
{
    assign(source);
    return *this;
}

void CKvPlotSettingsBase::assign(const CKvPlotSettingsBase& source)
{
    copyObject(source);
}

void CKvPlotSettingsBase::copy(CKvPlotSettingsBase& target) const
{
    target.copyObject(*this);
}

void CKvPlotSettingsBase::copyObject(const CKvPlotSettingsBase& source)
{
    // Taken before the first setter. Its destructor ends it even when something other than an
    // OdError is thrown and leaves this method.
    RecomputationHold hold = disablePlotDataRecomputation();
    try
    {
        // A view plot without a view would be refused once the view name changes.
        if (plotType() == OdDbPlotSettings::kView)
        {
            OdSmartPtr<OdDbPlotSettings> own = ref();
            if (!own.isNull() && own->getPlotViewName().isEmpty())
                setPlotType(OdDbPlotSettings::kDisplay);
        }

        setDatabase(source.database());
        setModel(source.isModel());
        // The view name precedes the plot type, because a view plot needs its view to be in place.
        setViewName(source.viewName());
        setPlotType(source.plotType());
        setName(source.name());
        setSystemPrinterName(source.systemPrinterName());
        // Reads this page setup, not the source, so "None" steps in whenever the name ends up
        // empty here, as after a copy from an empty handle.
        if (systemPrinterName().isEmpty())
            setSystemPrinterName(noneDevice);
        setPaperUnits(source.paperUnits());
        setPaperSize(source.paperWidth(), source.paperHeight());
        setSystemPaperName(source.systemPaperName());
        // Set a second time so that the source's units stand, whatever choosing the paper by name
        // did to them.
        setPaperUnits(source.paperUnits());
        setMargins(source.leftMargin(), source.topMargin(), source.rightMargin(), source.bottomMargin());
        setScaleType(source.scaleType());
        setCustomPrintScale(source.numerator(), source.denominator());
        setScaleFactor(source.scaleFactor());
        // Comes after the scale setters so that the source's choice between standard and custom
        // scale has the last word.
        setUseStdScale(source.useStdScale());
        setScaleLineweights(source.scaleLineweights());
        setCentered(source.centered());
        setWindow(source.window());
        setCurrentStylesheet(source.currentStylesheet());
        setShadePlot(source.shadePlot());
        setShadePlotResLevel(source.shadePlotResLevel());
        // Decided by the level this page setup now has; at other levels its old DPI value stays.
        if (shadePlotResLevel() == OdDbPlotSettings::kCustom)
            setShadePlotCustomDPI(source.shadePlotCustomDPI());
        setRotation(source.rotation());
        setOffset(source.offset());
        setPaperImageOrigin(source.paperImageOrigin());
        setUsePrintStyles(source.usePrintStyles());
        setDisplayPrintStyles(source.displayPrintStyles());
        setUseLineWeights(source.useLineWeights());
        setPrintSheetLast(source.printSheetLast());
        setHideGeometry(source.hideGeometry());
        setPrintToFile(source.printToFile());
        setNumberOfCopies(source.numberOfCopies());
        setPrintStamp(source.printStamp());
        setUsePlotTransparency(source.usePlotTransparency() == 1);
    }
    catch (const OdError& error)
    {
        // The values copied so far stay; the rest keep their old values.
        hold.release();
        (void)error.description();
        // computePlotData() is skipped after a failure, and the caller gets no sign of it.
        return;
    }
    hold.release();
    computePlotData();
}

// ref() can give null, as it does for an empty handle; the static overload then returns at once.
void CKvPlotSettingsBase::validate()
{
    OdSmartPtr<OdDbPlotSettings> settings = ref();
    validate(settings.get());
}

void CKvPlotSettingsBase::validate(OdDbPlotSettings* settings)
{
    if (!settings)
        return;
    OdDbPlotSettingsValidator* validator = hostValidator();
    if (!validator)
        return;
    // Re-applying the object's own centring makes the validator bring the derived plot
    // values up to date.
    validator->setPlotCentered(settings, settings->plotCentered());
}

// Null without system services or a host application; validate() then leaves the settings as they
// are.
OdDbPlotSettingsValidator* CKvPlotSettingsBase::hostValidator()
{
    CKvSystemServices* services = GetKvSystemServices();
    if (!services || !services->hostApp())
        return nullptr;
    return services->hostApp()->plotSettingsValidator();
}

CKvPlotSettingsBase* CKvPlotSettingsBase::createCopy() const
{
    switch (storageType())
    {
    case kPrintSettings:
    {
        // A print-dialog subclass is copied as its print-settings part.
        const CKvPrintSettings* print = dynamic_cast<const CKvPrintSettings*>(this);
        return print ? new CKvPrintSettings(*print) : nullptr;
    }
    case kMemory:
        return new CKvPlotSettingsImpl(*this);
    case kDrawing:
    {
        // A second page setup on the same object of the drawing.
        const CKvDbPlotSettings* drawing = dynamic_cast<const CKvDbPlotSettings*>(this);
        return drawing ? new CKvDbPlotSettings(*drawing) : nullptr;
    }
    case kHandle:
        // The cast selects the copy constructor, so the new handle shares the page setup and
        // changes through it reach the original, unlike with the in-memory copies made here.
        return new CKvPlotSettings(static_cast<const CKvPlotSettings&>(*this));
    case kConfigurationFile:
        // A handle over an in-memory copy, so that the copy keeps every value.
        return new CKvPlotSettings(new CKvPlotSettingsImpl(*this));
    default:
        return nullptr;
    }
}

// Call this at most once, on an object that no handle owns yet, since each call starts a separate
// shared count.
CKvPlotSettings* CKvPlotSettingsBase::createRef()
{
    return new CKvPlotSettings(this);
}

int CKvPlotSettingsBase::defaultStorageType()
{
    return kConfigurationFile;
}

int CKvPlotSettingsBase::flags()
{
    return 0;
}

CKvPlotSettings CKvPlotSettingsBase_fromSettings(CKvString name)
{
    // Named configurations are known once module start-up has installed the page-setup
    // manager; before that no configuration is found.
    CKvPlotSettingsManagerImpl* manager = CKvPlotSettingsManagerImpl::GetManager();
    CKvPlotSettings found;
    // A failed lookup returns a fresh empty handle, whatever with() may have left in found.
    if (!manager || !manager->fileList()->with(name, found))
        return CKvPlotSettings();
    return found;
}
