/*
 * Turns changes of a page setup into Qt signals for the host's print dialog and converts the base
 * classes' strings and offsets into the form the dialog shows. A change arrives as a bit mask:
 * signalChanges reads the current value behind each known bit, emits its signal and finishes with
 * modified(). Assigning, copying and restoring values emit nothing by themselves, so a caller that
 * wants the dialog to follow must work out the mask and signal it afterwards, as set() does.
 */
#include "KvQtPrintSettings.h"

#include "KvLayout.h"

#include "DbDatabase.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"
#include "KvPrintDialogHelpers.h"

#include <utility>

namespace
{
using KvPrintDialog::kMillimetresPerInch;
using KvPrintDialog::quarterTurned;

// The record type crosses queued connections under its qualified name; the other signal
// types are registered so that recorders and queued connections can carry them too.
const int s_registered = []
{
    // Runs once during static initialisation. The names are spelled as in the signal signatures
    // because a queued connection looks its argument types up by name. The returned 0 only gives
    // the constant a value.
    qRegisterMetaType<CKvQtPrintSettings::Common>("CKvQtPrintSettings::Common");
    qRegisterMetaType<CKvPlotSettingsBase::Values>("CKvPlotSettingsBase::Values");
    qRegisterMetaType<CKvPlotSettingsBase::Offset>("CKvPlotSettingsBase::Offset");
    qRegisterMetaType<CKvPlotSettingsBase::Window>("CKvPlotSettingsBase::Window");
    qRegisterMetaType<OdGePoint2d>("OdGePoint2d");
    qRegisterMetaType<OdDbPlotSettings::PlotPaperUnits>("OdDbPlotSettings::PlotPaperUnits");
    qRegisterMetaType<OdDbPlotSettings::StdScaleType>("OdDbPlotSettings::StdScaleType");
    qRegisterMetaType<OdDbPlotSettings::PlotType>("OdDbPlotSettings::PlotType");
    qRegisterMetaType<OdDbPlotSettings::ShadePlotType>("OdDbPlotSettings::ShadePlotType");
    qRegisterMetaType<OdDbPlotSettings::ShadePlotResLevel>("OdDbPlotSettings::ShadePlotResLevel");
    qRegisterMetaType<OdDbPlotSettings::PlotRotation>("OdDbPlotSettings::PlotRotation");
    return 0;
}();
} // namespace

QStringList CKvQtPrintSettings_toQt(const std::vector<CKvString>& strings)
{
    QStringList list;
    list.reserve(static_cast<int>(strings.size()));
    for (const CKvString& string : strings)
        list.append(string.toQString());
    return list;
}

CKvQtPrintSettings::CKvQtPrintSettings() : QObject(nullptr), CKvPrintSettings() {}

CKvQtPrintSettings::~CKvQtPrintSettings()
{
    // The media this model added to the shared "None" device would otherwise outlive it.
    removeFakePreviousPaperSize();
}

void CKvQtPrintSettings::assign(const CKvQtPrintSettings& other)
{
    if (this == &other)
        return;
    // The fake paper name, preview stop flag, tool tip and paper-size text stay as they are: they
    // belong to this object, and a copied paper name would make two models claim the same media.
    m_backgroundColor = other.m_backgroundColor;
    m_tag = other.m_tag;
    CKvPlotSettingsBase::assign(static_cast<const CKvPlotSettingsBase&>(other));
}

CKvQtPrintSettings& CKvQtPrintSettings::operator=(const CKvPlotSettingsBase& other)
{
    // Background colour and tag keep their values here, unlike in assign().
    if (this != &other)
        copyObject(other);
    return *this;
}

void CKvQtPrintSettings::copy(CKvQtPrintSettings& target) const
{
    CKvPlotSettingsBase::copy(static_cast<CKvPlotSettingsBase&>(target));
}

// --- catalogues and overrides ------------------------------------------------------------------

QStringList CKvQtPrintSettings::allPrinterNames()
{
    // This class's function hides the base's of the same name, so the call has to name the base.
    // The same holds for the four lists below.
    return CKvQtPrintSettings_toQt(CKvPlotSettingsBase::allPrinterNames());
}

QStringList CKvQtPrintSettings::allPaperNames() const
{
    return CKvQtPrintSettings_toQt(CKvPlotSettingsBase::allPaperNames());
}

QStringList CKvQtPrintSettings::allStyleNames() const
{
    return CKvQtPrintSettings_toQt(CKvPlotSettingsBase::allStyleNames());
}

QStringList CKvQtPrintSettings::allViewNames() const
{
    return CKvQtPrintSettings_toQt(CKvPlotSettingsBase::allViewNames());
}

QStringList CKvQtPrintSettings::availablePlotSettingNames() const
{
    return CKvQtPrintSettings_toQt(CKvPlotSettingsBase::availablePlotSettingNames());
}

bool CKvQtPrintSettings::isModel() const
{
    OdDbDatabase* db = database();
    // The null test must come first, since the active layout is looked up through the database
    // reference.
    return db && CKvLayout::active(db).isModel();
}

bool CKvQtPrintSettings::setOffset(CKvPlotSettingsBase::Offset offset)
{
    return CKvPrintSettings::setOffset(offset);
}

CKvPlotSettingsBase::Offset CKvQtPrintSettings::offset() const
{
    return CKvPrintSettings::offset();
}

OdDbPlotSettings::PlotRotation
CKvQtPrintSettings::validRotation(OdDbPlotSettings::PlotRotation rotation) const
{
    return rotation;
}

// --- change signals ----------------------------------------------------------------------------

CKvPlotSettingsBase::Offset CKvQtPrintSettings::inPaperUnits(CKvPlotSettingsBase::Offset offset) const
{
    // Offsets are held in millimetres: 25.4 becomes 1 for inches, while for any other paper unit
    // the number passes unchanged.
    if (paperUnits() == OdDbPlotSettings::kInches)
    {
        offset.x /= kMillimetresPerInch;
        offset.y /= kMillimetresPerInch;
    }
    return offset;
}

CKvPlotSettingsBase::Offset CKvQtPrintSettings::shownOffset() const
{
    // The margins are applied in the sheet's unrotated axes. At 90 or 270 degrees an offset of
    // (10, 20) goes in as (20, 10) and is exchanged back afterwards. Conversion to paper units
    // comes last because the margins are added in millimetres.
    Offset shown = offset();
    const bool turned = quarterTurned(rotation());
    if (turned)
        std::swap(shown.x, shown.y);
    CKvPlotSettingsInternal(*const_cast<CKvQtPrintSettings*>(this)->object()).applyOffsetMargins(shown, 1.0);
    if (turned)
        std::swap(shown.x, shown.y);
    return inPaperUnits(shown);
}

bool CKvQtPrintSettings::enableCopies() const
{
    return systemPrinterName().compare(noneDevice) != 0;
}

// Values are read when their signal is emitted, not when the mask was made, so the model must
// already hold its new state. A directly connected slot that edits the model affects the signals
// still to come.
void CKvQtPrintSettings::signalChanges(CKvPlotSettingsBase::Values mask)
{
    if (mask == 0)
        return;

    // Printer and paper travel together even if only one changed, so the dialog gets a matching
    // pair.
    if (mask & 0x3)
    {
        Common common;
        common.flags = Common::kPrinter | Common::kPaper;
        common.printer = printerName().toQString();
        common.paper = paperName().toQString();
        emit updateGuiCommon(common);
        if (mask & 0x1)
        {
            // The "None" device is tested first, so it gets its own signal whatever
            // isSystemPrinter() says about it.
            if (systemPrinterName().compare(noneDevice) == 0)
                emit updateNonePrinter();
            else if (isSystemPrinter())
                emit updateSystemPrinter();
            else
                emit updateBuiltInPrinter();
        }
        emit updateRotation(rotation());
        if (mask & 0x1)
        {
            CKvString driver, location, comment;
            bool capability = false, plotsToFile = false, stampPossible = false;
            info(driver, location, comment, capability, plotsToFile, stampPossible);
            emit updatePrinterInfo(driver.toQString(), location.toQString(), comment.toQString());
            // A new printer brings its own print-to-file state. The model takes it before the
            // signal goes out, so signalling a printer change can itself alter the model.
            if (printToFile() != plotsToFile)
                setPrintToFile(plotsToFile);
            emit updatePrintToFile(plotsToFile, enableCopies());
            emit updatePrintToFileCapability(capability);
        }
    }

    if (mask & 0x8)
    {
        // The offset is sent again because its shown number depends on the unit, even though the
        // stored one has not changed.
        emit updatePaperUnits(paperUnits());
        emit updateOffsetGui(inPaperUnits(offset()));
    }
    if (mask & 0x10)
        emit updatePaperWidth(paperWidth());
    if (mask & 0x20)
        emit updatePaperHeight(paperHeight());
    if (mask & 0x40)
        emit updateTopMargin(topMargin());
    if (mask & 0x80)
        emit updateRightMargin(rightMargin());
    if (mask & 0x100)
        emit updateBottomMargin(bottomMargin());
    if (mask & 0x200)
        emit updateLeftMargin(leftMargin());
    // The scale type follows whenever the use of standard scales changes. A mask of 0x400
    // therefore emits both signals and reaches modified() as 0xC00; this block has to stay ahead
    // of the 0x800 test.
    if (mask & 0x400)
    {
        emit updateUseStdScale(useStdScale());
        mask |= 0x800;
    }
    if (mask & 0x800)
        emit updateScaleType(scaleType());
    if (mask & 0x1000)
        emit updateScaleFactor(scaleFactor());
    // Numerator and denominator have a bit each but share one signal, so either bit sends both.
    if (mask & 0x6000)
        emit updateCustomPrintScale(numerator(), denominator());
    if (mask & 0x8000)
        emit updateScaleLineweights(scaleLineweights());
    if (mask & 0x10000)
        emit updatePlotType(plotType());
    if (mask & 0x20000)
        emit updateViewName(viewName().toQString());
    if (mask & 0x40000)
        emit updateWindow(window());
    if (mask & 0x80000)
        emit updateCurrentStylesheet(currentStylesheet().toQString());
    if (mask & 0x100000)
        emit updateShadePlot(shadePlot());
    if (mask & 0x200000)
        emit updateShadePlotResLevel(shadePlotResLevel());
    if (mask & 0x400000)
        emit updateShadePlotCustomDPI(shadePlotCustomDPI());
    if (mask & 0x800000)
        emit updateRotation(rotation());
    if (mask & 0x1000000)
        emit updateCentered(centered());
    // updateOffset carries the plain offset, updateOffsetGui the one with margins. This block runs
    // after the paper-units one, so with both bits set the dialog ends up with the margins
    // included.
    if (mask & 0x2000000)
    {
        emit updateOffset(inPaperUnits(offset()));
        emit updateOffsetGui(shownOffset());
    }
    if (mask & 0x4000000)
        emit updatePaperImageOrigin(paperImageOrigin());
    if (mask & 0x8000000)
        emit updateUsePrintStyles(usePrintStyles());
    // From bit 32 up the shift must be done in the Values type, as a plain int is too narrow for
    // it.
    if (mask & (Values(1) << 36))
        emit updateDisplayPrintStyles(displayPrintStyles());
    if (mask & 0x10000000)
        emit updateUseLineWeights(useLineWeights());
    if (mask & 0x20000000)
        emit updatePrintSheetLast(printSheetLast());
    if (mask & 0x40000000)
        emit updateHideGeometry(hideGeometry());
    if (mask & 0x80000000)
        emit updatePrintToFile(printToFile(), enableCopies());
    if (mask & (Values(1) << 32))
        emit updateNumberOfCopies(numberOfCopies());
    // The stored setting has more states than on and off; anything other than 1 is shown as off.
    if (mask & (Values(1) << 34))
        emit updateUsePlotTransparency(usePlotTransparency() == 1);

    // Sent last, so that listeners find the single-value signals already emitted.
    emit modified(mask);
}

void CKvQtPrintSettings::signalAll()
{
    // Sets every bit, including those without a signal of their own, and modified() receives them
    // all.
    signalChanges(~CKvPlotSettingsBase::Values(0));
}

// --- the platform's print information ----------------------------------------------------------

void CKvQtPrintSettings::set(NSPrintInfo* info)
{
    CKvPlotSettingsImpl snapshot;
    takeSnapshot(snapshot);
    {
        // Makes sure the print information carries its settings with the copy count.
        CKvPlotSettingsImpl scratch;
        scratch.update(info);
    }
    // The snapshot starts from the model's own values and then takes those of the print
    // information. The difference must be computed before the model is assigned, because
    // afterwards both sides would be equal and no signal would go out.
    snapshot.assign(static_cast<const NSPrintInfo*>(info));
    const Values mask = snapshot.difference(*this);
    CKvPlotSettingsBase::assign(static_cast<const CKvPlotSettingsBase&>(snapshot));
    signalChanges(mask);
}

void CKvQtPrintSettings::takeSnapshot(CKvPlotSettingsImpl& snapshot) const
{
    snapshot.rawAssign(*this);
}

void CKvQtPrintSettings::restore(const CKvPlotSettingsImpl& snapshot)
{
    // The raw copy also replaces the database link, so the current drawing is held by a smart
    // pointer across it and attached again afterwards.
    const OdDbDatabasePtr db(database());
    rawAssign(snapshot);
    setDatabase(db.get());
}
