// The printer and paper boxes of the print dialog model: a change of device or paper, the
// dialogs it may need, and the previous-paper-size media of the "None" device.

#include "KvQtPrintSettings.h"

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvDlgPlotPaperSizeWarning.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsImpl.h"
#include "KvPrintDialogHelpers.h"
#include "KvWidgetPrinterDriverSubstitution.h"

#include "DbPlotSettingsValidator.h"
#include "DbPlotSettingsValidatorPE.h"

#include <map>
#include <mutex>

namespace
{
using KvPrintDialog::kMillimetresPerInch;
// Compared with the request's depth plus one: a request of depth 62 becomes 63 and is still
// handled, depth 63 becomes 64 and is dropped. A depth of -2 becomes -1, which reads as 4294967295
// and is dropped too.
const qint64 kMaximumDepth = 63;

// The previous-paper-size media are shared by name on the process-wide "None" device: the
// first model that needs a name adds the media, the last one that lets go removes it, so
// that one model never takes away the paper another one shows.
struct FakeMediaHolders
{
    // Held over the count and the matching addMedia or removeMedia call, so that the map and the
    // media list of the device change together. It is not recursive: code that holds it must not
    // call a method that locks it.
    std::mutex mutex;
    // Media name to the number of models that hold it. An entry goes away with its last holder, so
    // a name found here is a previous-paper-size media in use.
    std::map<QString, int> holders;
};

// The local static is built on the first call, and the language makes that safe when several
// threads arrive at once.
FakeMediaHolders& fakeMediaHolders()
{
    static FakeMediaHolders holders;
    return holders;
}

// Builds the message that makes the dialog show a paper name and nothing else. With validate off,
// validateCommon returns at once should the record come back to it.
CKvQtPrintSettings::Common paperOnly(const QString& paper)
{
    CKvQtPrintSettings::Common record;
    record.flags = CKvQtPrintSettings::Common::kPaper;
    record.update = true;
    record.validate = false;
    record.paper = paper;
    record.depth = 0;
    return record;
}
} // namespace

// Asks the validator's class for its protocol extension, takes the standard name of the "None"
// device from it and looks that name up in the configuration manager. Any missing link gives null,
// so callers must test the result.
CKvPlPlotConfig* CKvQtPrintSettings::noneConfiguration()
{
    OdDbPlotSettingsValidator* validator = hostValidator();
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!validator || !manager || !validator->isA() || !OdDbPlotSettingsValidator2PE::desc())
        return nullptr;
    // queryX hands over a reference of its own; attaching takes it without adding another, so the
    // smart pointer's release balances it.
    OdSmartPtr<OdDbPlotSettingsValidator2PE> extension(
        static_cast<OdDbPlotSettingsValidator2PE*>(
            validator->isA()->queryX(OdDbPlotSettingsValidator2PE::desc())),
        kOdRxObjAttach);
    if (extension.isNull())
        return nullptr;
    OdString name;
    if (extension->getStdConfigName(OdDbPlotSettingsValidator2PE::kNoneDevice, name) != eOk)
        return nullptr;
    return manager->getConfig(CKvString(name));
}

void CKvQtPrintSettings::addFakePreviousPaperSize(CKvPlotSettingsImpl& previous)
{
    // A model holds one previous paper at a time.
    removeFakePreviousPaperSize();

    double width = previous.paperWidth();
    double height = previous.paperHeight();
    double left = previous.leftMargin();
    double top = previous.topMargin();
    double right = previous.rightMargin();
    double bottom = previous.bottomMargin();
    const OdDbPlotSettings::PlotPaperUnits units = previous.paperUnits();
    QString unitText;
    switch (units)
    {
    // The sizes come in millimetres and are turned into the paper's units: 215.9 x 279.4 becomes
    // 8.5 x 11, and the name reads "Previous paper size (8.5 x 11 Inches)".
    case OdDbPlotSettings::kInches:
        width /= kMillimetresPerInch;
        height /= kMillimetresPerInch;
        left /= kMillimetresPerInch;
        top /= kMillimetresPerInch;
        right /= kMillimetresPerInch;
        bottom /= kMillimetresPerInch;
        unitText = QStringLiteral("Inches");
        break;
    case OdDbPlotSettings::kMillimeters:
        unitText = QStringLiteral("mm");
        break;
    case OdDbPlotSettings::kPixels:
        unitText = QStringLiteral("Pixels");
        break;
    // Other units have no text and no conversion: the size stays as it came and the margins are
    // dropped.
    default:
        left = top = right = bottom = 0.0;
        break;
    }
    // The name is also the key of the shared count. Sizes are written with six significant digits,
    // so two papers that agree to that precision in the same units share one media.
    const QString name = tr("Previous paper size (%1 x %2 %3)")
                             .arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6), unitText);

    if (CKvPlPlotConfig* config = noneConfiguration())
    {
        {
            // The inner block ends the lock before the validator is called; the count and addMedia
            // are all that it has to cover.
            std::lock_guard<std::mutex> lock(fakeMediaHolders().mutex);
            // A new name starts at 0 here. The first holder goes from 0 to 1 and adds the media, a
            // second goes from 1 to 2 and finds it already there.
            int& holders = fakeMediaHolders().holders[name];
            if (holders++ == 0)
            {
                OdString canonical = CKvString(name).toOdString();
                OdDbPlotSettingsValidator2PE::Margins margins;
                margins.left = left;
                margins.top = top;
                margins.right = right;
                margins.bottom = bottom;
                config->addMedia(canonical, OdGePoint2d(width, height), margins, units);
            }
        }
        OdDbPlotSettingsValidator2* validator = CKvPrintSettings::validator();
        if (validator && validator->setCanonicalMediaName(object(), CKvString(name).toOdString()) != eOk)
        {
            // The device did not take the name: the closest media by size is chosen instead, and
            // the units of the previous paper are set after it.
            validator->setClosestMediaName(object(), width, height, units, false);
            setPaperUnits(units);
        }
    }
    m_fakePaperName = name;
}

// Gives up this model's hold and takes the media off the device when it was the last one. A second
// call does nothing, because the name is cleared at the end.
void CKvQtPrintSettings::removeFakePreviousPaperSize()
{
    if (m_fakePaperName.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(fakeMediaHolders().mutex);
    auto held = fakeMediaHolders().holders.find(m_fakePaperName);
    if (held != fakeMediaHolders().holders.end() && --held->second <= 0)
    {
        // The iterator is dead after the erase, so the media is removed by the name kept in the
        // model, which is therefore cleared last.
        fakeMediaHolders().holders.erase(held);
        if (CKvPlPlotConfig* config = noneConfiguration())
            config->removeMedia(CKvString(m_fakePaperName).toOdString());
    }
    m_fakePaperName.clear();
}

// Applies a request of the dialog in two phases, printer then paper, and answers with what really
// holds. The request stays unchanged throughout; corrections are gathered in the reply.
void CKvQtPrintSettings::validateCommon(CKvQtPrintSettings::Common common)
{
    if (!common.validate)
        return;

    // Taken before anything changes: it is the state a cancel goes back to and the base against
    // which changes are signalled.
    CKvPlotSettingsImpl snapshot;
    takeSnapshot(snapshot);
    const Offset kept = relativeOffset();

    // Depth counted in 64 bits and read as unsigned 32 bits: 63 or more, or below -1, ends it.
    const qint64 depth = static_cast<qint64>(common.depth) + 1;
    if (static_cast<quint32>(depth) > kMaximumDepth)
        return;
    // Starting from the request lets the fields that need no correction go back as they came. The
    // raised depth bounds a chain of replies that are sent back as requests.
    Common reply = common;
    reply.depth = static_cast<qint32>(depth);

    const QString noneShown = tr("None");
    auto restoreUnits = [this, &snapshot]
    {
        // A new device or paper may bring its own units. Millimetres and inches are switched back
        // to the earlier ones; a paper now in pixels keeps its pixels.
        if (paperUnits() != OdDbPlotSettings::kPixels && paperUnits() != snapshot.paperUnits() &&
            CKvPrintSettings::validator())
            CKvPrintSettings::validator()->setPlotPaperUnits(object(), snapshot.paperUnits());
    };
    auto restoreOffset = [this, &kept]
    {
        if (!centered())
            setRelativeOffset(kept);
    };

    bool printerDiffers = false;
    bool printerFailed = false;
    bool removeFake = false;

    // Printer phase.
    if (common.flags & Common::kPrinter)
    {
        const QString shownPrinter = printerName().toQString();
        printerDiffers = shownPrinter != common.printer;
        const QString oldPaper = paperName().toQString();
        emit updatePaperNames(allPaperNames());

        // With "None" shown this runs even if the same device is requested again.
        if (shownPrinter == noneShown || printerDiffers)
        {
            CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
            const CKvString requested(common.printer);
            bool driverMissing = false;
            if (manager && manager->driverIsMissing(requested))
            {
                CKvWidgetPrinterDriverSubstitution substitution(common.printer);
                substitution.exec();
                // The dialog's own result is not used: the manager is asked again whether the
                // driver is there now. If it still is not, setPrinterName below is never tried.
                driverMissing = manager->driverIsMissing(requested);
                if (!driverMissing)
                    initializePaper();
            }
            const bool accepted = !driverMissing && setPrinterName(requested);
            if (!accepted)
            {
                reply.printer = printerName().toQString();
                reply.flags |= Common::kPrinter;
                reply.update = true;
                printerFailed = true;
            }
            else
            {
                // The paper survived the change, or the request brings its own, so there is
                // nothing to ask. The fake media is let go only after the paper phase, which may
                // first have to move the settings off it.
                if (isPaperEqual(snapshot) || (common.flags & Common::kPaper))
                {
                    emit updatePaperNames(allPaperNames());
                    removeFake = true;
                }
                else if (common.printer == noneShown)
                {
                    // "None" can show any size, so the old paper is carried over: first its size,
                    // then a media made for it, then its units and offset.
                    setPaperSize(snapshot.paperWidth(), snapshot.paperHeight());
                    addFakePreviousPaperSize(snapshot);
                    restoreUnits();
                    restoreOffset();
                    signalChanges(difference(snapshot));
                }
                else
                {
                    emit updateGuiCommon(paperOnly(oldPaper));
                    CKvDlgPlotPaperSizeWarning warning(*this, snapshot.paperUnits(), nullptr);
                    if (warning.exec() == 0)
                    {
                        // Cancelled: the device change is undone, the old device current again.
                        restore(snapshot);
                        // The current configuration lives in the manager, not in the settings, and
                        // activeLayoutFitsPaper reads the sheet from it. Both have to go back
                        // together.
                        if (manager)
                            manager->setCurrentConfig(snapshot.systemPrinterName());
                        restoreOffset();
                        reply.printer = snapshot.printerName().toQString();
                        reply.flags |= Common::kPrinter;
                        reply.update = true;
                    }
                    else
                    {
                        // Option 1 takes the default paper of the new device; with another choice
                        // no paper is set here.
                        if (warning.selectedOption() == 1)
                            setSystemPaperName(CKvPlotSettingsBase::defaultSystemPaperName(requested));
                        removeFakePreviousPaperSize();
                    }
                }
                emit updateGuiCommon(paperOnly(paperName().toQString()));
                restoreUnits();
                restoreOffset();
                signalChanges(difference(snapshot));
            }
        }
    }

    // Paper phase.
    bool paperFailed = false;
    bool sendReply = true;
    bool printerMessage = false;
    // The printer phase leaves reply.paper alone, so this still compares with the requested paper.
    // A paper already in place skips the change.
    if ((common.flags & Common::kPaper) && paperName().toQString() != reply.paper)
    {
        if (!setPaperName(CKvString(common.paper)))
        {
            reply.paper = paperName().toQString();
            reply.flags |= Common::kPaper;
            reply.update = true;
            paperFailed = true;
        }
        else
        {
            const OdDbPlotSettings::PlotPaperUnits before = snapshot.paperUnits();
            const OdDbPlotSettings::PlotPaperUnits now = paperUnits();
            if (before != now && before != OdDbPlotSettings::kPixels && now != OdDbPlotSettings::kPixels &&
                numerator() == snapshot.numerator() && denominator() == snapshot.denominator())
            {
                // Keeps the plotted size when the paper units change and the scale did not: 1 mm =
                // 1 unit becomes 1 inch = 25.4 units, and the way back divides. A scale that
                // already differs from the snapshot is left as it is.
                const double converted = now == OdDbPlotSettings::kInches
                                             ? denominator() * kMillimetresPerInch
                                             : denominator() / kMillimetresPerInch;
                setCustomPrintScale(numerator(), converted);
            }
            restoreOffset();
            signalChanges(difference(snapshot));
            // A name the device does not know gets its closest paper: the reply names that.
            reply.paper = paperName().toQString();
        }
        emit updateRotation(rotation());
        printerMessage = printerFailed;
    }
    else
    {
        // The printer phase may have refilled the paper list, so the dialog is told the current
        // paper again even without a paper change.
        emit updateGuiCommon(paperOnly(paperName().toQString()));
        if (!printerDiffers)
            sendReply = false;
        else
            printerMessage = printerFailed;
    }

    if (sendReply)
    {
        if (printerMessage)
        {
            emit validationError(
                tr("The plotter '%1' cannot be used for one of these reasons: the driver cannot be "
                   "found, the device cannot be found, or the driver has a problem. The 'None' plot "
                   "device has been substituted.")
                    .arg(common.printer));
            // The reply becomes a fresh request for "None". As validate is on, it passes the first
            // test of validateCommon when it is sent back, and its depth starts again at 0.
            reply = Common();
            reply.flags = Common::kPrinter;
            reply.update = true;
            reply.validate = true;
            reply.printer = noneShown;
            reply.depth = 0;
        }
        if (paperFailed)
            emit validationError(
                tr("The media '%1' cannot be used. The '%2' media has been substituted.")
                    .arg(common.paper, (reply.flags & Common::kPaper) ? reply.paper : QString()));
        emit updateGuiCommon(reply);
    }

    if (removeFake)
        removeFakePreviousPaperSize();
    // Comes last, when the paper is settled and this model's own hold may just have been released.
    holdFakePaperInUse();
}

void CKvQtPrintSettings::holdFakePaperInUse()
{
    // A model that came to show a previous-paper-size media which another model made holds
    // it too, so that the other model cannot take it away from under it.
    const QString current = systemPaperName().toQString();
    // Without the test for the model's own name, each validation would count the same hold once
    // more.
    if (current.isEmpty() || current == m_fakePaperName)
        return;
    {
        std::lock_guard<std::mutex> lock(fakeMediaHolders().mutex);
        auto held = fakeMediaHolders().holders.find(current);
        if (held == fakeMediaHolders().holders.end())
            return;
        // The new hold is counted before the old one is dropped, and the block closes first
        // because removeFakePreviousPaperSize locks the same mutex. That call also clears the
        // name, so the new name is stored after it.
        ++held->second;
    }
    removeFakePreviousPaperSize();
    m_fakePaperName = current;
}
