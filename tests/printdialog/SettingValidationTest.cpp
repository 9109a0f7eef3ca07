/*
 * Checks what the print model's validating edits do when a value is accepted, unchanged or
 * refused. A test calls one of them on a fresh model, then compares the signals recorded by the
 * trace, the calls recorded by the validator and the values the model holds afterwards. A refusal
 * comes either from the validator, told to refuse one operation, or from a model subclass whose
 * own setters refuse. The order matters: the device and paper are set first, the refusal is
 * switched on just before the edit, and the trace is taken after it. The later tests follow edits
 * that touch more than one setting, such as units with scale, rotation with offset, and offset
 * with margins.
 */
#include "PrintDialogFixture.h"

#include "KvLayout.h"
#include "KvPlotSettingsImpl.h"

#include <algorithm>
#include <functional>

namespace
{
using KvPrintDialogTest::ModelTest;
using Trace = std::vector<std::string>;

// A model whose directly stored settings can be refused, as a host's own page setup might:
// the validator cannot refuse them, since they never reach it.
class RefusingModel : public CKvQtPrintSettings
{
public:
    // Off at first, so the model can be set up as usual; a test turns it on just before the edit
    // it wants refused.
    bool refuse = false;

    // Like the other overrides here, this returns false before the base setter runs, so a refused
    // value is not stored. The validating edits reach these overrides by virtual dispatch, even
    // through a reference to the base class.
    bool setScaleLineweights(bool v) override
    {
        return !refuse && CKvQtPrintSettings::setScaleLineweights(v);
    }
    bool setShadePlot(OdDbPlotSettings::ShadePlotType v) override
    {
        return !refuse && CKvQtPrintSettings::setShadePlot(v);
    }
    bool setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel v) override
    {
        return !refuse && CKvQtPrintSettings::setShadePlotResLevel(v);
    }
    bool setShadePlotCustomDPI(int v) override
    {
        return !refuse && CKvQtPrintSettings::setShadePlotCustomDPI(v);
    }
    bool setRotation(OdDbPlotSettings::PlotRotation v) override
    {
        return !refuse && CKvQtPrintSettings::setRotation(v);
    }
    bool setPaperImageOrigin(OdGePoint2d v) override
    {
        return !refuse && CKvQtPrintSettings::setPaperImageOrigin(v);
    }
    bool setUsePrintStyles(bool v) override { return !refuse && CKvQtPrintSettings::setUsePrintStyles(v); }
    bool setDisplayPrintStyles(bool v) override
    {
        return !refuse && CKvQtPrintSettings::setDisplayPrintStyles(v);
    }
    bool setUseLineWeights(bool v) override { return !refuse && CKvQtPrintSettings::setUseLineWeights(v); }
    bool setPrintSheetLast(bool v) override { return !refuse && CKvQtPrintSettings::setPrintSheetLast(v); }
    bool setHideGeometry(bool v) override { return !refuse && CKvQtPrintSettings::setHideGeometry(v); }
    bool setPrintToFile(bool v) override { return !refuse && CKvQtPrintSettings::setPrintToFile(v); }
    bool setNumberOfCopies(int v) override { return !refuse && CKvQtPrintSettings::setNumberOfCopies(v); }
    bool setPrintStamp(bool v) override { return !refuse && CKvQtPrintSettings::setPrintStamp(v); }
};

// Adds the refusing model and two views of the validator's recorded calls. Those calls pile up
// during a test, so a test that cares about one edit clears them after its setup.
class SettingValidationTest : public ModelTest
{
protected:
    // Swaps the fixture's model for a refusing one on the SVG device's "Alpha" paper. The checks
    // are EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    RefusingModel& makeRefusingModel()
    {
        model.reset(new RefusingModel);
        EXPECT_TRUE(model->setSystemPrinterName(L"SVG"));
        EXPECT_TRUE(model->setSystemPaperName(L"Alpha"));
        // Attached after the printer and paper are chosen, so signals sent by that setup are not
        // in the trace.
        trace.reset(new KvPrintDialogTest::SignalTrace(model.get()));
        // The cast holds because the model was created as a RefusingModel a few lines above.
        return static_cast<RefusingModel&>(*model);
    }

    // The arguments of the last call of a validator operation.
    std::vector<std::string> lastCall(const std::string& op)
    {
        // Each match overwrites the one before, which leaves the latest. An operation that was not
        // called gives an empty list, the same as a call without arguments.
        std::vector<std::string> args;
        for (const OdTestSupport::ValidatorCall& call : OdTestSupport::validatorCalls(validator))
            if (call.op == op)
                args = call.args;
        return args;
    }

    std::vector<std::string> calledOps()
    {
        // Keeps the recorded order and repeats, so a test can ask which of two operations came
        // first.
        std::vector<std::string> ops;
        for (const OdTestSupport::ValidatorCall& call : OdTestSupport::validatorCalls(validator))
            ops.push_back(call.op);
        return ops;
    }
};

// Joins the signal names with spaces and drops their arguments: "updateTopMargin(2)" and
// "modified(0x3c0)" become "updateTopMargin modified". An entry without a parenthesis is kept
// whole, because substr then runs to its end; an empty trace gives an empty string.
std::string names(const Trace& trace)
{
    std::string out;
    for (const std::string& entry : trace)
        out += (out.empty() ? "" : " ") + entry.substr(0, entry.find('('));
    return out;
}

// Runs one refused edit per row, on a new model each time so that no row sees another's changes.
// It checks three things: the message comes last, the signals before it have the expected names in
// order, and no setting differs from the snapshot.
TEST_F(SettingValidationTest, ARefusedEditSendsTheKeptValueBackThenItsMessageAndChangesNothing)
{
    using M = CKvQtPrintSettings;
    struct Row
    {
        const char* op; // the validator operation refused; null: the model's own setter refuses
        std::function<void(M&)> call;
        const char* signalNames;
        const char* message; // null: no message
    };
    // Many rows pass the negated current value, which makes the edit a real change whatever the
    // default is. An edit with the value already held may send nothing at all, as the
    // accepted-edit test below shows, and would then test no refusal.
    const Row rows[] = {
        {"setPlotPaperUnits", [](M& m) { m.validatePaperUnits(OdDbPlotSettings::kInches); },
         "updatePaperUnits", "Invalid paper units."},
        {"setUseStandardScale", [](M& m) { m.validateUseStdScale(!m.useStdScale()); }, "updateUseStdScale",
         "Invalid setting for use standard scale."},
        {"setStdScaleType", [](M& m) { m.validateScaleType(OdDbPlotSettings::k1_2); }, "updateScaleType",
         "Invalid scale type."},
        {"setCustomPrintScale", [](M& m) { m.validateCustomPrintScale(1, 2); }, "updateCustomPrintScale",
         "Invalid custom print scale."},
        {nullptr, [](M& m) { m.validateScaleLineweights(!m.scaleLineweights()); }, "updateScaleLineweights",
         "Invalid setting for scale line weights."},
        {"setPlotType", [](M& m) { m.validatePlotType(OdDbPlotSettings::kExtents); }, "updatePlotType",
         "Invalid plot type."},
        {"setPlotViewName", [](M& m) { m.validateViewName("South"); }, "updateViewName",
         "Invalid view name."},
        {"setPlotWindowArea",
         [](M& m) {
             m.validateWindow({1, 2, 3, 4});
         },
         "updateWindow", "Invalid window area."},
        {"setCurrentStyleSheet", [](M& m) { m.validateCurrentStylesheet("mine.ctb"); }, "", nullptr},
        // Detached, the model is not model space: a refused shading is not reported.
        {nullptr, [](M& m) { m.validateShadePlot(OdDbPlotSettings::kHidden); }, "", nullptr},
        {nullptr, [](M& m) { m.validateShadePlotResLevel(OdDbPlotSettings::kMaximum); },
         "updateShadePlotResLevel", "Invalid setting for the scale plot resolution level."},
        {nullptr, [](M& m) { m.validateShadePlotCustomDPI(300); }, "updateShadePlotCustomDPI",
         "Invalid setting for the scale plot DPI."},
        {nullptr, [](M& m) { m.validateRotation(OdDbPlotSettings::k90degrees); }, "updateRotation",
         "Invalid rotation."},
        {"setPlotCentered", [](M& m) { m.validateCentered(!m.centered()); }, "updateCentered",
         "Invalid 'center' setting."},
        {"setPlotOrigin",
         [](M& m) {
             m.validateOffset({3, 4});
         },
         "updateOffset", "Invalid offset."},
        {nullptr, [](M& m) { m.validatePaperImageOrigin(OdGePoint2d(1, 2)); }, "updatePaperImageOrigin",
         "Invalid setting for the paper image origin."},
        {nullptr, [](M& m) { m.validateUsePrintStyles(!m.usePrintStyles()); }, "updateUsePrintStyles",
         "Invalid setting for use print styles."},
        {nullptr, [](M& m) { m.validateDisplayPrintStyles(true); }, "updateDisplayPrintStyles", nullptr},
        {nullptr, [](M& m) { m.validateUseLineWeights(!m.useLineWeights()); }, "updateUseLineWeights",
         "Invalid setting for use line weights."},
        {nullptr, [](M& m) { m.validatePrintSheetLast(!m.printSheetLast()); }, "updatePrintSheetLast",
         "Invalid setting for print sheet last."},
        {nullptr, [](M& m) { m.validateHideGeometry(!m.hideGeometry()); }, "updateHideGeometry",
         "Invalid setting for hide geometry."},
        {nullptr, [](M& m) { m.validatePrintToFile(!m.printToFile()); }, "updatePrintToFile",
         "Invalid setting for printing to file."},
        {nullptr, [](M& m) { m.validateNumberOfCopies(4); }, "updateNumberOfCopies",
         "Invalid setting for the number of copies."},
        {nullptr, [](M& m) { m.validatePrintStamp(true); }, "updatePlotStampValue",
         "Invalid setting for the print stamp."},
        {"setPlotPaperMargins", [](M& m) { m.validateMargins(1, 2, 3, 4); },
         "updateTopMargin updateRightMargin updateBottomMargin updateLeftMargin",
         "Invalid setting for the paper margins."},
    };
    for (const Row& row : rows)
    {
        // The operation can be null here, and a std::string must not be built from a null pointer,
        // hence the substitute text.
        SCOPED_TRACE(row.signalNames + std::string(" / ") + (row.op ? row.op : "own setter"));
        RefusingModel& m = makeRefusingModel();
        CKvPlotSettingsImpl before;
        // Taken after the setup and before the edit, so difference() at the end sees only what the
        // edit did; 0 means that no setting differs.
        before.rawAssign(m);
        if (row.op)
            OdTestSupport::refuseValidatorOp(validator, row.op, eInvalidInput);
        else
            m.refuse = true;
        row.call(m);
        // Cleared before the checks, because a failing ASSERT leaves the test at once, and before
        // the next row sets up its own model through the same validator.
        OdTestSupport::clearRefusals(validator);

        Trace sent = trace->take();
        if (row.message)
        {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), std::string("validationError(\"") + row.message + "\")");
            // With the message removed, only the update signals are left to compare. A row without
            // a message skips this, so an unexpected validationError would show up among the names
            // and fail the row.
            sent.pop_back();
        }
        EXPECT_EQ(names(sent), row.signalNames);
        EXPECT_EQ(m.difference(before), 0u);
    }
}

// The counterpart of the detached shading row above: with a drawing attached and model space
// current, the same refusal sends the kept value 0 back and then its message.
TEST_F(SettingValidationTest, ARefusedShadingIsReportedInModelSpaceOnly)
{
    RefusingModel& m = makeRefusingModel();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    m.setDatabase(db.get());
    ASSERT_TRUE(m.isModel()) << "a new drawing starts in model space";
    m.refuse = true;
    m.validateShadePlot(OdDbPlotSettings::kHidden);
    EXPECT_EQ(trace->take(), (Trace{"updateShadePlot(0)", "validationError(\"Invalid shade plot.\")"}));
    // The local pointer to the drawing goes away when the test ends, while the model belongs to
    // the fixture and outlives it, so the model is detached first.
    m.setDatabase(nullptr);
}

// Compares full traces, arguments included. The modified signal closes each non-empty list with a
// mask of the changed settings: a custom scale sets two bits (0x6000 = 0x4000 + 0x2000), the four
// margins set four (0x3c0 = 0x200 + 0x100 + 0x80 + 0x40).
TEST_F(SettingValidationTest, AnAcceptedEditSendsWhatChangedAndAnUnchangedOneNothing)
{
    using M = CKvQtPrintSettings;
    struct Row
    {
        std::function<void(M&)> call;
        Trace expected;
    };
    const Row rows[] = {
        // The same value again: nothing.
        {[](M& m) { m.validateCentered(m.centered()); }, {}},
        {[](M& m) { m.validateNumberOfCopies(m.numberOfCopies()); }, {}},
        {[](M& m) { m.validateScaleLineweights(m.scaleLineweights()); }, {}},
        {[](M& m) { m.validateDisplayPrintStyles(false); }, {}},
        // ... except where the slot always reports.
        {[](M& m) { m.validatePaperUnits(m.paperUnits()); },
         {"updateOffset((0, 0))", "updateOffsetGui((0, 0))", "modified(0x2000000)"}},
        {[](M& m) { m.validateDisplayPrintStyles(true); },
         {"updateDisplayPrintStyles(true)", "modified(0x1000000000)"}},
        {[](M& m) { m.validateUsePrintStyles(m.usePrintStyles()); }, {}},
        {[](M& m) { m.validatePrintStamp(m.printStamp()); }, {"modified(0x200000000)"}},
        // Changes.
        {[](M& m) { m.validateNumberOfCopies(3); }, {"updateNumberOfCopies(3)", "modified(0x100000000)"}},
        {[](M& m) { m.validateUsePlotTransparency(true); },
         {"updateUsePlotTransparency(true)", "modified(0x400000000)"}},
        {[](M& m) { m.validateCustomPrintScale(1, 50); },
         {"updateCustomPrintScale(1, 50)", "modified(0x6000)"}},
        {[](M& m) { m.validateHideGeometry(true); }, {"updateHideGeometry(true)", "modified(0x40000000)"}},
        {[](M& m) { m.validateMargins(1, 2, 3, 4); },
         {"updateTopMargin(2)", "updateRightMargin(3)", "updateBottomMargin(4)", "updateLeftMargin(1)",
          "modified(0x3c0)"}},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
    {
        SCOPED_TRACE(i);
        // A new model per row, so that each edit starts from the defaults and the mask holds this
        // edit's bits alone.
        CKvQtPrintSettings& m = makeModel();
        rows[i].call(m);
        EXPECT_EQ(trace->take(), rows[i].expected);
    }

    // Print styles turned on refresh the style sheet too.
    CKvQtPrintSettings& m = makeModel();
    // Two settings are reported for one edit, and the mask carries a bit for each: 0x8080000 =
    // 0x8000000 + 0x80000.
    m.validateUsePrintStyles(true);
    EXPECT_EQ(trace->take(),
              (Trace{"updateCurrentStylesheet(\"\")", "updateUsePrintStyles(true)", "modified(0x8080000)"}));

    // The standard-scale switch always brings the scale type with it.
    m.validateUseStdScale(!m.useStdScale());
    const Trace scale = trace->take();
    ASSERT_GE(scale.size(), 3u);
    // 34 is the length of both names with their spaces (17 + 1 + 15 + 1). The trailing space
    // demands that another signal follows, which the size check above has already made sure of.
    EXPECT_EQ(names(scale).substr(0, 34), "updateUseStdScale updateScaleType ");
    // Skips the nine characters of "modified(" and reads the hexadecimal mask; stoul accepts the
    // 0x prefix and stops at the closing parenthesis. Only the two bits 0x400 and 0x800 are
    // tested, so further bits may be set.
    EXPECT_EQ(std::stoul(scale.back().substr(9), nullptr, 16) & 0xc00, 0xc00u);
}

TEST_F(SettingValidationTest, AUnitChangeBetweenInchesAndMillimetresConvertsTheCustomScaleFirst)
{
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setPaperUnits(OdDbPlotSettings::kInches));
    ASSERT_TRUE(m.setUseStdScale(false));
    ASSERT_TRUE(m.setCustomPrintScale(1, 48));
    // Forgets the setup's own setCustomPrintScale and setPlotPaperUnits calls, which would
    // otherwise be the ones found by the order check below.
    OdTestSupport::clearValidatorCalls(validator);

    m.validatePaperUnits(OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(m.paperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(m.numerator(), 1.0);
    // One inch for 48 drawing units is 25.4 mm for 48, so 1 mm stands for 48 / 25.4, about 1.89
    // units. The numerator stays 1 and the denominator takes the whole conversion.
    EXPECT_NEAR(m.denominator(), 48 / 25.4, 1e-12);
    const std::vector<std::string> ops = calledOps();
    const auto scale = std::find(ops.begin(), ops.end(), "setCustomPrintScale");
    // A missing scale call fails here too, as find then returns the end. A missing unit call would
    // pass this line, but the check of the model's units above covers it.
    EXPECT_LT(scale - ops.begin(), std::find(ops.begin(), ops.end(), "setPlotPaperUnits") - ops.begin());
    // Holds the signals of the validating edit only: the plain setters used in the setup leave
    // none in the trace.
    const Trace sent = trace->take();
    EXPECT_EQ(names(sent),
              "updatePaperUnits updateOffsetGui updateCustomPrintScale updateOffset updateOffsetGui "
              "modified");

    // And back: the denominator is multiplied again.
    m.validatePaperUnits(OdDbPlotSettings::kInches);
    EXPECT_NEAR(m.denominator(), 48, 1e-9);

    // Scale to fit keeps its scale.
    ASSERT_TRUE(m.setUseStdScale(true));
    ASSERT_TRUE(m.setScaleType(OdDbPlotSettings::kScaleToFit));
    m.validatePaperUnits(OdDbPlotSettings::kMillimeters);
    // The units did change from inches to millimetres, yet the denominator is still 48 and not
    // about 1.89.
    EXPECT_NEAR(m.denominator(), 48, 1e-9);
}

// Covers both directions, millimetres to pixels and pixels to inches. The denominator is compared
// exactly because no arithmetic should touch it.
TEST_F(SettingValidationTest, PixelsHaveNoRatioToMillimetresSoTheScaleStays)
{
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setUseStdScale(false));
    ASSERT_TRUE(m.setCustomPrintScale(1, 48));
    m.validatePaperUnits(OdDbPlotSettings::kPixels);
    EXPECT_EQ(m.paperUnits(), OdDbPlotSettings::kPixels);
    EXPECT_EQ(m.denominator(), 48.0);
    m.validatePaperUnits(OdDbPlotSettings::kInches);
    EXPECT_EQ(m.denominator(), 48.0);
}

// Going from millimetres to inches, the scale is converted first, 48 * 25.4 = 1219.2, and only
// then are the units refused. The old pair 1 : 48 must come back exactly, and the trace must not
// mention the scale, only the kept units and the message.
TEST_F(SettingValidationTest, ARefusedUnitChangeTakesBackTheScaleItConvertedOnTheWay)
{
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setUseStdScale(false));
    ASSERT_TRUE(m.setCustomPrintScale(1, 48));
    OdTestSupport::refuseValidatorOp(validator, "setPlotPaperUnits", eInvalidInput);
    m.validatePaperUnits(OdDbPlotSettings::kInches);
    EXPECT_EQ(m.paperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(m.numerator(), 1.0);
    EXPECT_EQ(m.denominator(), 48.0);
    EXPECT_EQ(trace->take(), (Trace{"updatePaperUnits(1)", "validationError(\"Invalid paper units.\")"}));
}

TEST_F(SettingValidationTest, ARefusedViewPlotInPaperSpaceKeepsTheCentring)
{
    // The plot-type setter turns centring off on its way to a layout plot; refused, the
    // centring is back as it was.
    CKvQtPrintSettings& m = makeModel();
    m.setModel(false);
    // Centring has to be on beforehand, or its loss on the way to the refused plot type could not
    // be seen.
    ASSERT_TRUE(m.setCentered(true));
    OdTestSupport::refuseValidatorOp(validator, "setPlotType", eInvalidInput);
    m.validatePlotType(OdDbPlotSettings::kView);
    EXPECT_TRUE(m.centered());
    // The list has no updateCentered: the centring that was switched off and back on is not
    // announced.
    EXPECT_EQ(names(trace->take()), "updatePlotType validationError");
}

// A quarter turn swaps the two parts of the offset, so (10, 20) becomes (20, 10) at 90 and 270
// degrees, while a half turn leaves it as it is.
TEST_F(SettingValidationTest, ARotationKeepsTheRelativeOffsetOfAnUncentredPlot)
{
    struct Row
    {
        OdDbPlotSettings::PlotRotation to;
        double x, y;
    };
    const Row rows[] = {{OdDbPlotSettings::k90degrees, 20, 10},
                        {OdDbPlotSettings::k180degrees, 10, 20},
                        {OdDbPlotSettings::k270degrees, 20, 10}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.to);
        CKvQtPrintSettings& m = makeModel();
        ASSERT_TRUE(m.setRelativeOffset({10, 20}));
        m.validateRotation(row.to);
        EXPECT_EQ(m.rotation(), row.to);
        EXPECT_DOUBLE_EQ(m.relativeOffset().x, row.x);
        EXPECT_DOUBLE_EQ(m.relativeOffset().y, row.y);
        const Trace sent = trace->take();
        // Only the kind of the last signal is checked; its mask is left open.
        EXPECT_EQ(sent.back().substr(0, 9), "modified(");
    }

    // A centred plot's offset is left to the validator.
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setCentered(true));
    OdTestSupport::clearValidatorCalls(validator);
    m.validateRotation(OdDbPlotSettings::k90degrees);
    const std::vector<std::string> ops = calledOps();
    // No origin was sent by the model itself: the search through the recorded operations has to
    // run to the end.
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "setPlotOrigin"), ops.end());
}

// The validator takes the origin in millimetres while the edit gives it in paper units: (1, 2)
// inches arrive as 25.4 and 50.8. The validator's arguments are recorded as text, hence the
// strings.
TEST_F(SettingValidationTest, AnOffsetComesInPaperUnitsWithTheShownMarginsTakenOff)
{
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setPaperUnits(OdDbPlotSettings::kInches));
    OdTestSupport::clearValidatorCalls(validator);
    m.validateOffset({1, 2});
    EXPECT_EQ(lastCall("setPlotOrigin"), (std::vector<std::string>{"25.4", "50.8"}));
    EXPECT_EQ(trace->take(),
              (Trace{"updateOffset((1, 2))", "updateOffsetGui((1, 2))", "modified(0x2000000)"}));

    // With the host's offset setting on, the left and bottom margins (5 and 6 mm) come off.
    KvKernelTest::setPlotOffsetSwitch(1);
    m.validateOffset({1, 2});
    const std::vector<std::string> origin = lastCall("setPlotOrigin");
    // Stops the test if the call was not recorded, since the list would then be empty and the
    // indexing below invalid.
    ASSERT_EQ(origin.size(), 2u);
    // With the 5 mm left margin this is 25.4 - 5 = 20.4, and with the 6 mm bottom margin the next
    // line expects 50.8 - 6 = 44.8.
    EXPECT_NEAR(std::stod(origin[0]), 25.4 - m.leftMargin(), 1e-9);
    EXPECT_NEAR(std::stod(origin[1]), 50.8 - m.bottomMargin(), 1e-9);
    // The margin reads 5 although the paper units are inches, so margins stay in millimetres and
    // can be subtracted without conversion.
    EXPECT_EQ(m.leftMargin(), 5.0);
    // The offset shown again is the one typed in.
    const Trace sent = trace->take();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "updateOffsetGui((1, 2))"), sent.end());
}
} // namespace
