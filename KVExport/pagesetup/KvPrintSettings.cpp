/*
 * Changes a page setup by handing its SDK object to a validator shared by all instances and
 * turning the result codes into true or false. Each constructor runs init() before it copies
 * anything, and init() is where the validator is looked up. Changing the device or the paper can
 * disturb the plot origin, so those methods save the offset first and restore it last. Offsets
 * pass through an exchange of x and y for quarter turns before they reach the validator. A device
 * change also reaches beyond the page setup, to the current configuration of the shared manager.
 */
#include "KvPrintSettings.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsInternal.h"

#include "DbPlotSettingsValidator.h"

#include <algorithm>
#include <utility>
#include <vector>

OdDbPlotSettingsValidator2* CKvPrintSettings::m_validator = nullptr;

namespace
{
// At these two rotations the x and y of an offset change places on the way to the plot origin.
bool quarterTurned(OdDbPlotSettings::PlotRotation rotation)
{
    return rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees;
}

bool succeeded(OdResult result)
{
    return result == eOk;
}
} // namespace

CKvPrintSettings::CKvPrintSettings()
{
    CKvPrintSettings::init();
}

// The base is default-constructed and gets no values from the source; they arrive through
// copyObject, once init() has prepared the object.
CKvPrintSettings::CKvPrintSettings(const CKvPrintSettings& source) : CKvPlotSettingsImpl()
{
    CKvPrintSettings::init();
    copyObject(source);
}

CKvPrintSettings::CKvPrintSettings(const CKvPlotSettingsBase& source) : CKvPlotSettingsImpl()
{
    CKvPrintSettings::init();
    copyObject(source);
}

CKvPrintSettings::~CKvPrintSettings() = default;

CKvPrintSettings& CKvPrintSettings::operator=(const CKvPrintSettings& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

CKvPrintSettings& CKvPrintSettings::operator=(const CKvPlotSettingsBase& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

void CKvPrintSettings::init()
{
    setDatabase(nullptr);
    // While no validator has been found, each further init() asks the host again; once found, the
    // pointer is not looked up any more.
    if (!m_validator)
    {
        OdDbPlotSettingsValidator2Ptr host = OdDbPlotSettingsValidator2::cast(hostValidator());
        m_validator = host.get();
    }
    if (m_validator)
        m_validator->initPlotSettings(object());

    // Written past this class's validating setters, so the starting values apply even without a
    // validator. They come after initPlotSettings so that they have the last word.
    CKvPlotSettingsInternal settings(*object());
    settings.setCustomPrintScale(0.0, 1.0);
    settings.setShadePlotCustomDPI(600);
    settings.setOffset(Offset{0.0, 0.0});
    settings.setWindow(Window{0.0, 0.0, 0.0, 0.0});
    CKvPlotSettingsImpl::setPrintToFile(false);
    CKvPlotSettingsImpl::setNumberOfCopies(1);
}

int CKvPrintSettings::storageType() const
{
    return kPrintSettings;
}

bool CKvPrintSettings::validated() const
{
    return true;
}

CKvString CKvPrintSettings::viewName() const
{
    // object() is not const, hence the cast; the name is only read.
    return CKvPlotSettingsInternal(*const_cast<CKvPrintSettings*>(this)->object()).viewName();
}

bool CKvPrintSettings::setSystemPrinterName(const CKvString& name)
{
    // Naming the present device again succeeds without a validator and leaves the manager's
    // current configuration as it is.
    if (systemPrinterName().compare(name) == 0)
        return true;
    if (!m_validator)
        return false;
    const Offset kept = offset();
    // The paper size is read before the device changes, because it describes the old paper, for
    // which the new device is then asked to find the closest match.
    double width = 0.0, height = 0.0;
    object()->getPlotPaperSize(width, height);
    if (!succeeded(m_validator->setPlotCfgName(object(), name.toOdString(), OdString::kEmpty)))
        return false;
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
        manager->setCurrentConfig(name);
    m_validator->setClosestMediaName(object(), width, height, OdDbPlotSettings::kMillimeters, false);
    setOffset(kept);
    return true;
}

bool CKvPrintSettings::setSystemPaperName(const CKvString& canonicalName)
{
    if (systemPaperName().compare(canonicalName) == 0)
        return true;
    if (!m_validator)
        return false;
    // The offset is kept in its relative form and goes through applyOffsetMargins again only after
    // the new paper is set, so the order of these steps matters.
    const Offset kept = relativeOffset();
    if (!succeeded(m_validator->setCanonicalMediaName(object(), canonicalName.toOdString())))
    {
        // The size comes from the paper still set after the refusal, not from the refused name.
        // The method fails only if this second attempt is refused as well.
        double width = 0.0, height = 0.0;
        object()->getPlotPaperSize(width, height);
        if (!succeeded(
                m_validator->setClosestMediaName(object(), width, height, OdDbPlotSettings::kMillimeters, false)))
            return false;
    }
    setRelativeOffset(kept);
    return true;
}

bool CKvPrintSettings::initializePaper()
{
    if (!m_validator)
        return false;
    const Offset kept = offset();
    // The device is set to its own name again. setSystemPrinterName would return at once for an
    // unchanged name, so the validator is called directly.
    const CKvString device = systemPrinterName();
    if (!succeeded(m_validator->setPlotCfgName(object(), device.toOdString(), OdString::kEmpty)))
        return false;
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvString paper;
    if (manager)
    {
        manager->setCurrentConfig(device);
        paper = manager->initialPaper(device);
    }
    // Without a manager the paper name is still empty here and is passed on as such; the answer
    // depends on the device alone.
    m_validator->setCanonicalMediaName(object(), paper.toOdString());
    setOffset(kept);
    return true;
}

// An unchanged value is accepted before the validator is needed, so repeating it succeeds even
// without one. setUseStdScale works the same way, while setScaleType asks every time.
bool CKvPrintSettings::setPaperUnits(OdDbPlotSettings::PlotPaperUnits units)
{
    if (paperUnits() == units)
        return true;
    return m_validator && succeeded(m_validator->setPlotPaperUnits(object(), units));
}

bool CKvPrintSettings::setUseStdScale(bool use)
{
    if (useStdScale() == use)
        return true;
    return m_validator && succeeded(m_validator->setUseStandardScale(object(), use));
}

bool CKvPrintSettings::setScaleType(OdDbPlotSettings::StdScaleType type)
{
    return m_validator && succeeded(m_validator->setStdScaleType(object(), type));
}

bool CKvPrintSettings::setCustomPrintScale(double numerator, double denominator)
{
    return m_validator && succeeded(m_validator->setCustomPrintScale(object(), numerator, denominator));
}

// The view name must be set before kView is asked for. Otherwise a fallback type is set and the
// answer can still be true, so a caller that needs to know the outcome must read plotType() back.
bool CKvPrintSettings::setPlotType(OdDbPlotSettings::PlotType type)
{
    if (plotType() == type)
        return true;
    if (type == OdDbPlotSettings::kView)
    {
        // A view plot needs a named view of this page setup's space.
        const CKvString view(object()->getPlotViewName());
        const std::vector<CKvString> views = allViewNames();
        const bool known = !view.isEmpty() && std::any_of(views.begin(), views.end(), [&view](const CKvString& name) {
                               return name.equalNoCase(view);
                           });
        if (!known)
        {
            // Model space falls back to the display; a layout falls back to the layout plot, with
            // centring switched off before the type changes.
            if (object()->modelType())
                type = OdDbPlotSettings::kDisplay;
            else
            {
                setCentered(false);
                type = OdDbPlotSettings::kLayout;
            }
        }
    }
    return m_validator && succeeded(m_validator->setPlotType(object(), type));
}

bool CKvPrintSettings::setViewName(const CKvString& name)
{
    return m_validator && succeeded(m_validator->setPlotViewName(object(), name.toOdString()));
}

bool CKvPrintSettings::setWindow(Window window)
{
    return m_validator &&
           succeeded(m_validator->setPlotWindowArea(object(), window.x1, window.y1, window.x2, window.y2));
}

bool CKvPrintSettings::setCurrentStylesheet(const CKvString& name)
{
    const CKvString stored = name.compare(shownNoneDevice()) == 0 ? CKvString() : name;
    return m_validator && succeeded(m_validator->setCurrentStyleSheet(object(), stored.toOdString()));
}

bool CKvPrintSettings::setShadePlot(OdDbPlotSettings::ShadePlotType type)
{
    if (shadePlot() == type)
        return true;
    // Goes straight to the SDK object, so it works without a validator.
    return succeeded(object()->setShadePlot(type));
}

bool CKvPrintSettings::setRotation(OdDbPlotSettings::PlotRotation rotation)
{
    if (this->rotation() == rotation)
        return true;
    CKvPlotSettingsImpl::setRotation(rotation);
    if (m_validator)
        m_validator->setPlotCentered(object(), centered());
    return true;
}

bool CKvPrintSettings::setCentered(bool centered)
{
    return m_validator && succeeded(m_validator->setPlotCentered(object(), centered));
}

bool CKvPrintSettings::setPlotOrigin(Offset origin)
{
    return m_validator && succeeded(m_validator->setPlotOrigin(object(), origin.x, origin.y));
}

bool CKvPrintSettings::setOffset(Offset offset)
{
    // At 90 or 270 degrees an offset of (5, 12) becomes the origin (12, 5); at 0 or 180 degrees it
    // stays (5, 12). The parameter is a copy, so the caller's value is untouched.
    if (quarterTurned(rotation()))
        std::swap(offset.x, offset.y);
    return setPlotOrigin(offset);
}

bool CKvPrintSettings::setRelativeOffset(Offset offset)
{
    if (quarterTurned(rotation()))
        std::swap(offset.x, offset.y);
    // The margins are applied after the exchange, to values already in the order of the plot
    // origin. Calling setOffset from here would exchange them a second time.
    CKvPlotSettingsInternal(*object()).applyOffsetMargins(offset, -1.0);
    return setPlotOrigin(offset);
}

bool CKvPrintSettings::setMargins(double left, double top, double right, double bottom)
{
    return m_validator && succeeded(m_validator->setPlotPaperMargins(object(), left, top, right, bottom));
}

CKvPlotSettingsBase::RecomputationHold CKvPrintSettings::disablePlotDataRecomputation()
{
    // Without a validator there is nothing to hold, and the caller gets an empty hold. Otherwise
    // the three values of the validator's hold are carried over into the base class's own type.
    if (!m_validator)
        return RecomputationHold();
    const OdDbPlotSettingsValidator2::RecomputationHold hold = m_validator->holdRecomputation();
    return RecomputationHold(hold.pFlags, hold.mask, hold.restore);
}

int CKvPrintSettings::computePlotData()
{
    return m_validator ? m_validator->recomputePlotData(object()) : 0;
}

bool CKvPrintSettings::isPdfPrinter() const
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    // A missing manager gives false here and in isSystemPrinter, so false from one does not imply
    // true from the other.
    return manager && manager->isPdfPrinter(systemPrinterName());
}

bool CKvPrintSettings::isSystemPrinter() const
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    return manager && manager->isSystemPrinter(systemPrinterName());
}
