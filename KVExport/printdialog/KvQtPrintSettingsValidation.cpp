// The validate slots of the print dialog model: each one tries one edit on the page setup
// and tells the dialog what came of it.

#include "KvQtPrintSettings.h"

#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"
#include "KvPrintDialogHelpers.h"

#include <utility>

namespace
{
using KvPrintDialog::kMillimetresPerInch;
using KvPrintDialog::quarterTurned;

// These bits are passed to the change report by some slots, so that listeners are told of a value
// even when the comparison with the snapshot finds no difference in it.
const CKvPlotSettingsBase::Values kStyleSheetBit = 0x80000;
const CKvPlotSettingsBase::Values kOffsetBit = 0x2000000;
// The 1 is widened to Values before the shift, because shifting a plain 32-bit int by 33 is
// undefined. The same holds for the shift by 36.
const CKvPlotSettingsBase::Values kPrintStampBit = CKvPlotSettingsBase::Values(1) << 33;
const CKvPlotSettingsBase::Values kDisplayPrintStylesBit = CKvPlotSettingsBase::Values(1) << 36;

// False for pixels as well as for inches, so the caller has to rule out pixels before it takes
// false to mean inches.
bool isMetric(OdDbPlotSettings::PlotPaperUnits units)
{
    return units == OdDbPlotSettings::kMillimeters;
}
} // namespace

// Snapshot, setter; on success the change signals for what differs from the snapshot now
// (with the extra bits); on refusal whatever the setter changed on its way is put back
// first, so that the control gets back a value the model really holds.
template <class Setter, class Refused>
void CKvQtPrintSettings::tryChange(Setter setter, Refused refused, CKvPlotSettingsBase::Values extra)
{
    // The snapshot has to be taken before the setter runs. It serves twice: to find what changed
    // on success, and to put the old state back on refusal.
    CKvPlotSettingsImpl snapshot;
    takeSnapshot(snapshot);
    if (setter())
    {
        // The comparison covers the whole snapshot, not just the value the slot was called for, so
        // side effects of a setter on other values are signalled too. A setter that succeeds
        // without changing anything reports the extra bits alone.
        signalChanges(difference(snapshot) | extra);
        return;
    }
    if (difference(snapshot) != 0)
        restore(snapshot);
    // Runs after the restore, because the handlers read the getters to refill their controls. Run
    // earlier, they could send back a half-applied value.
    refused();
}

// Changes the paper units and, where the two units have a fixed ratio, rescales the print scale so
// that the plot keeps its real size. Both steps run in one setter, so a refusal of the units also
// undoes the new scale.
void CKvQtPrintSettings::validatePaperUnits(OdDbPlotSettings::PlotPaperUnits paper_units)
{
    // The offset bit is added on each success: the dialog shows the offset in paper units, so the
    // number it shows has to be refreshed even when the stored offset stays the same.
    tryChange(
        [this, paper_units]
        {
            const OdDbPlotSettings::PlotPaperUnits current = paperUnits();
            // False just for the standard scale-to-fit, which has no fixed ratio to carry over. A
            // custom scale and a fixed standard scale are both converted.
            const bool scaled = !useStdScale() || scaleType() != OdDbPlotSettings::kScaleToFit;
            // Only a change between inches and millimetres changes the length of a paper
            // unit by 25.4; pixels have no such ratio to either.
            const bool convertible =
                current != OdDbPlotSettings::kPixels && paper_units != OdDbPlotSettings::kPixels;
            if (paper_units != current && scaled && convertible)
            {
                // The numerator stays and the denominator takes the whole factor. A scale of 1
                // inch to 25.4 units becomes 1 mm to 25.4 / 25.4 = 1 unit; going back, 1 * 25.4
                // gives 25.4 again.
                const double converted = isMetric(paper_units) ? denominator() / kMillimetresPerInch
                                                               : denominator() * kMillimetresPerInch;
                CKvPrintSettings::setCustomPrintScale(numerator(), converted);
            }
            return CKvPrintSettings::setPaperUnits(paper_units);
        },
        [this]
        {
            emit updatePaperUnits(paperUnits());
            emit validationError(tr("Invalid paper units."));
        },
        kOffsetBit);
}

void CKvQtPrintSettings::validateUseStdScale(bool use_std_scale)
{
    tryChange([this, use_std_scale] { return CKvPrintSettings::setUseStdScale(use_std_scale); },
              [this]
              {
                  emit updateUseStdScale(useStdScale());
                  emit validationError(tr("Invalid setting for use standard scale."));
              });
}

void CKvQtPrintSettings::validateScaleType(OdDbPlotSettings::StdScaleType scale_type)
{
    tryChange([this, scale_type] { return CKvPrintSettings::setScaleType(scale_type); },
              [this]
              {
                  emit updateScaleType(scaleType());
                  emit validationError(tr("Invalid scale type."));
              });
}

void CKvQtPrintSettings::validateCustomPrintScale(double numerator, double denominator)
{
    tryChange([this, numerator, denominator]
              { return CKvPrintSettings::setCustomPrintScale(numerator, denominator); },
              [this]
              {
                  // The this-> is needed: without it the names would mean the slot's parameters,
                  // which hold the refused numbers, and not the getters for the values in force.
                  emit updateCustomPrintScale(this->numerator(), this->denominator());
                  emit validationError(tr("Invalid custom print scale."));
              });
}

void CKvQtPrintSettings::validateScaleLineweights(bool scale_lineweights)
{
    tryChange([this, scale_lineweights] { return setScaleLineweights(scale_lineweights); },
              [this]
              {
                  emit updateScaleLineweights(scaleLineweights());
                  emit validationError(tr("Invalid setting for scale line weights."));
              });
}

void CKvQtPrintSettings::validatePlotType(OdDbPlotSettings::PlotType plot_type)
{
    tryChange([this, plot_type] { return CKvPrintSettings::setPlotType(plot_type); },
              [this]
              {
                  emit updatePlotType(plotType());
                  emit validationError(tr("Invalid plot type."));
              });
}

void CKvQtPrintSettings::validateViewName(const QString& view_name)
{
    // The name can be captured by reference because tryChange() calls the setter before it
    // returns, while the argument is still alive. A setter kept for later would need a copy.
    tryChange([this, &view_name] { return CKvPrintSettings::setViewName(CKvString(view_name)); },
              [this]
              {
                  emit updateViewName(viewName().toQString());
                  emit validationError(tr("Invalid view name."));
              });
}

void CKvQtPrintSettings::validateWindow(CKvPlotSettingsBase::Window window)
{
    tryChange([this, window] { return CKvPrintSettings::setWindow(window); },
              [this]
              {
                  emit updateWindow(this->window());
                  emit validationError(tr("Invalid window area."));
              });
}

void CKvQtPrintSettings::validateCurrentStylesheet(const QString& current_stylesheet)
{
    // A refused style sheet is not reported: the dialog's list keeps what it shows.
    tryChange([this, &current_stylesheet]
              { return CKvPrintSettings::setCurrentStylesheet(CKvString(current_stylesheet)); },
              [] {});
}

void CKvQtPrintSettings::validateShadePlot(OdDbPlotSettings::ShadePlotType shade_plot)
{
    tryChange([this, shade_plot] { return setShadePlot(shade_plot); },
              [this]
              {
                  // When isModel() is false a refusal is silent: the control gets no value back
                  // and no message appears. The model has already been restored by then.
                  if (!isModel())
                      return;
                  emit updateShadePlot(shadePlot());
                  emit validationError(tr("Invalid shade plot."));
              });
}

void CKvQtPrintSettings::validateShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel shade_plot_res_level)
{
    tryChange([this, shade_plot_res_level] { return setShadePlotResLevel(shade_plot_res_level); },
              [this]
              {
                  emit updateShadePlotResLevel(shadePlotResLevel());
                  emit validationError(tr("Invalid setting for the scale plot resolution level."));
              });
}

void CKvQtPrintSettings::validateShadePlotCustomDPI(int shade_plot_custom_DPI)
{
    tryChange([this, shade_plot_custom_DPI] { return setShadePlotCustomDPI(shade_plot_custom_DPI); },
              [this]
              {
                  emit updateShadePlotCustomDPI(shadePlotCustomDPI());
                  emit validationError(tr("Invalid setting for the scale plot DPI."));
              });
}

// Turns the plot while keeping the user's offset. The offset is written back inside the setter, so
// that it belongs to the same change report and the same restore as the rotation.
void CKvQtPrintSettings::validateRotation(OdDbPlotSettings::PlotRotation rotation)
{
    // The old rotation and offset are read before tryChange(), since after setRotation() the old
    // rotation is gone and the offset may no longer be the one the user set.
    const OdDbPlotSettings::PlotRotation old = this->rotation();
    const Offset kept = relativeOffset();
    tryChange(
        [this, rotation, old, kept]
        {
            if (!setRotation(rotation))
                return false;
            // A centred plot has no offset of the user's to keep, so whatever setRotation() leaves
            // is accepted.
            if (!centered())
            {
                Offset back = kept;
                // The axes change places only when exactly one of the two rotations is a quarter
                // turn. An offset of (10, 5) then goes back as (5, 10); if both or neither are
                // quarter turns it stays (10, 5).
                if (quarterTurned(old) != quarterTurned(rotation))
                    std::swap(back.x, back.y);
                setRelativeOffset(back);
            }
            return true;
        },
        [this]
        {
            emit updateRotation(this->rotation());
            emit validationError(tr("Invalid rotation."));
        });
}

void CKvQtPrintSettings::validateCentered(bool centered)
{
    tryChange([this, centered] { return CKvPrintSettings::setCentered(centered); },
              [this]
              {
                  emit updateCentered(this->centered());
                  emit validationError(tr("Invalid 'center' setting."));
              });
}

// Turns the offset typed in the dialog into the form the model stores: first to millimetres, then
// without the margins. The lambda is mutable because it works on its own captured copy, and the
// refusal handler shows the model's value rather than this copy.
void CKvQtPrintSettings::validateOffset(CKvPlotSettingsBase::Offset offset)
{
    tryChange(
        [this, offset]() mutable
        {
            // The dialog shows the offset in paper units with the margins added.
            if (paperUnits() == OdDbPlotSettings::kInches)
            {
                // An entry of (1, 2) inches becomes (25.4, 50.8) mm. With other paper units the
                // numbers pass through unchanged. This has to come before the margins are taken
                // off below, so that both are in the same unit.
                offset.x *= kMillimetresPerInch;
                offset.y *= kMillimetresPerInch;
            }
            // With a quarter turn the offset's x runs along the paper's y, so the axes are swapped
            // for the margin step and swapped back before storing. Both swaps must depend on the
            // same flag.
            const bool turned = quarterTurned(rotation());
            if (turned)
                std::swap(offset.x, offset.y);
            // The factor -1.0 takes the margins off again, the reverse of adding them for display.
            CKvPlotSettingsInternal(*object()).applyOffsetMargins(offset, -1.0);
            if (turned)
                std::swap(offset.x, offset.y);
            return setOffset(offset);
        },
        [this]
        {
            emit updateOffset(inPaperUnits(this->offset()));
            emit validationError(tr("Invalid offset."));
        });
}

void CKvQtPrintSettings::validatePaperImageOrigin(OdGePoint2d paper_image_origin)
{
    tryChange([this, paper_image_origin] { return setPaperImageOrigin(paper_image_origin); },
              [this]
              {
                  emit updatePaperImageOrigin(paperImageOrigin());
                  emit validationError(tr("Invalid setting for the paper image origin."));
              });
}

void CKvQtPrintSettings::validateUsePrintStyles(bool use_print_styles)
{
    // Switching print styles on also reports the style sheet, changed or not, so that its
    // listeners refresh. Switching them off adds nothing to the real differences.
    tryChange([this, use_print_styles] { return setUsePrintStyles(use_print_styles); },
              [this]
              {
                  emit updateUsePrintStyles(usePrintStyles());
                  emit validationError(tr("Invalid setting for use print styles."));
              },
              use_print_styles ? kStyleSheetBit : 0);
}

void CKvQtPrintSettings::validateDisplayPrintStyles(bool use_print_styles)
{
    // A refusal only resets the control and gives no message. Switching on reports the display bit
    // even when the value was already set.
    tryChange([this, use_print_styles] { return setDisplayPrintStyles(use_print_styles); },
              [this] { emit updateDisplayPrintStyles(displayPrintStyles()); },
              use_print_styles ? kDisplayPrintStylesBit : 0);
}

void CKvQtPrintSettings::validateUseLineWeights(bool use_line_weights)
{
    tryChange([this, use_line_weights] { return setUseLineWeights(use_line_weights); },
              [this]
              {
                  emit updateUseLineWeights(useLineWeights());
                  emit validationError(tr("Invalid setting for use line weights."));
              });
}

void CKvQtPrintSettings::validatePrintSheetLast(bool print_sheet_last)
{
    tryChange([this, print_sheet_last] { return setPrintSheetLast(print_sheet_last); },
              [this]
              {
                  emit updatePrintSheetLast(printSheetLast());
                  emit validationError(tr("Invalid setting for print sheet last."));
              });
}

void CKvQtPrintSettings::validateHideGeometry(bool hide_geometry)
{
    tryChange([this, hide_geometry] { return setHideGeometry(hide_geometry); },
              [this]
              {
                  emit updateHideGeometry(hideGeometry());
                  emit validationError(tr("Invalid setting for hide geometry."));
              });
}

void CKvQtPrintSettings::validatePrintToFile(bool print_to_file)
{
    tryChange([this, print_to_file] { return setPrintToFile(print_to_file); },
              [this]
              {
                  emit updatePrintToFile(printToFile(), true);
                  emit validationError(tr("Invalid setting for printing to file."));
              });
}

void CKvQtPrintSettings::validateNumberOfCopies(int number_of_copies)
{
    tryChange([this, number_of_copies] { return setNumberOfCopies(number_of_copies); },
              [this]
              {
                  emit updateNumberOfCopies(numberOfCopies());
                  emit validationError(tr("Invalid setting for the number of copies."));
              });
}

// Works without tryChange(): no snapshot is taken, so side effects on other values are not
// reported and a refusal restores nothing. It just sends the held value back to the control with a
// message.
void CKvQtPrintSettings::validatePrintStamp(bool print_stamp)
{
    // The stamp is reported by modified() alone, whether or not it changed.
    if (setPrintStamp(print_stamp))
    {
        emit modified(kPrintStampBit);
        return;
    }
    emit updatePlotStampValue(printStamp());
    emit validationError(tr("Invalid setting for the print stamp."));
}

void CKvQtPrintSettings::validateMargins(double left, double top, double right, double bottom)
{
    // The four margins are accepted or refused as one set, so a refusal sends four values back,
    // including those the user did not touch.
    tryChange([this, left, top, right, bottom]
              { return CKvPrintSettings::setMargins(left, top, right, bottom); },
              [this]
              {
                  emit updateTopMargin(topMargin());
                  emit updateRightMargin(rightMargin());
                  emit updateBottomMargin(bottomMargin());
                  emit updateLeftMargin(leftMargin());
                  emit validationError(tr("Invalid setting for the paper margins."));
              });
}

void CKvQtPrintSettings::validateUsePlotTransparency(bool value)
{
    // The setter's lambda returns true in any case, so the empty refusal handler never runs.
    // tryChange() serves here for its comparison and its signals.
    tryChange(
        [this, value]
        {
            setUsePlotTransparency(value);
            return true;
        },
        [] {});
}
