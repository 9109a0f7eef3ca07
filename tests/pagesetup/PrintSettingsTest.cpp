/*
 * Checks the print settings, whose setters mostly pass through a validator that can accept or
 * refuse a value. The fixture's validator records the operations it is asked for and can be told
 * to refuse one by name, so the tests see both the route a setter takes and how it reports a
 * refusal. Refusals stay in force until they are cleared, and some tests rely on that to pile one
 * on another. Other tests follow what a change of device, paper, plot type or rotation does to the
 * values around it.
 */
#include "KvPrintSettings.h"

#include "KvPlotterBase.h"

#include "PageSetupFixture.h"

#include <functional>

namespace
{
// Adds nothing to DeviceTest; it only gives these tests a suite name of their own.
class PrintSettingsTest : public KvPageSetupTest::DeviceTest
{
};

TEST_F(PrintSettingsTest, StartsDetachedWithItsDefaults)
{
    CKvPrintSettings settings;
    EXPECT_EQ(settings.storageType(), CKvPlotSettingsBase::kPrintSettings);
    EXPECT_TRUE(settings.validated());
    EXPECT_EQ(settings.database(), nullptr);
    EXPECT_EQ(settings.numerator(), 0.0);
    EXPECT_EQ(settings.denominator(), 1.0);
    EXPECT_EQ(settings.shadePlotCustomDPI(), 600);
    EXPECT_EQ(settings.offset().x, 0.0);
    EXPECT_EQ(settings.window().x2, 0.0);
    EXPECT_FALSE(settings.printToFile());
    EXPECT_EQ(settings.numberOfCopies(), 1);
    // -1 stands for a transparency choice that was never recorded, as opposed to 0 for off.
    EXPECT_EQ(settings.usePlotTransparency(), -1);
    EXPECT_EQ(CKvPrintSettings::validator(), validator);

    // A copy is a print settings of its own with the same values.
    settings.setNumberOfCopies(3);
    // createCopy returns a raw pointer that the caller must delete. Called through the base type,
    // it still yields print settings and not a plain page setup.
    std::unique_ptr<CKvPlotSettingsBase> copy(settings.createCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->storageType(), CKvPlotSettingsBase::kPrintSettings);
    EXPECT_EQ(copy->numberOfCopies(), 3);
}

TEST_F(PrintSettingsTest, ValidatedSettersAnswerTrueExactlyWhenTheValidatorAnswersZero)
{
    struct Row
    {
        const char* op;
        std::function<bool(CKvPrintSettings&)> set;
    };
    // Pairs a validator operation with a setter that must go through it. The standard scale row
    // flips the current value, because a setter given the value it already holds may skip the
    // validator, as the printer setter does with None further down. Both offset setters end in the
    // same operation.
    const Row rows[] = {
        {"setPlotCfgName", [](CKvPrintSettings& s) { return s.setSystemPrinterName(L"PDF"); }},
        {"setPlotPaperUnits", [](CKvPrintSettings& s) { return s.setPaperUnits(OdDbPlotSettings::kInches); }},
        {"setUseStandardScale", [](CKvPrintSettings& s) { return s.setUseStdScale(!s.useStdScale()); }},
        {"setStdScaleType", [](CKvPrintSettings& s) { return s.setScaleType(OdDbPlotSettings::k1_2); }},
        {"setCustomPrintScale", [](CKvPrintSettings& s) { return s.setCustomPrintScale(1.0, 2.0); }},
        {"setPlotType", [](CKvPrintSettings& s) { return s.setPlotType(OdDbPlotSettings::kExtents); }},
        {"setPlotViewName", [](CKvPrintSettings& s) { return s.setViewName(L""); }},
        {"setPlotWindowArea", [](CKvPrintSettings& s) { return s.setWindow({0, 0, 1, 1}); }},
        {"setCurrentStyleSheet", [](CKvPrintSettings& s) { return s.setCurrentStylesheet(L"a.ctb"); }},
        {"setPlotCentered", [](CKvPrintSettings& s) { return s.setCentered(true); }},
        {"setPlotOrigin", [](CKvPrintSettings& s) { return s.setOffset({1, 2}); }},
        {"setPlotOrigin", [](CKvPrintSettings& s) { return s.setRelativeOffset({1, 2}); }},
        {"setPlotPaperMargins", [](CKvPrintSettings& s) { return s.setMargins(1, 2, 3, 4); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.op);
        CKvPrintSettings accepted;
        // Construction may call the validator too, so the log is cleared afterwards. The operation
        // is searched for and not compared with the whole log, since a setter can trigger others.
        OdTestSupport::clearValidatorCalls(validator);
        EXPECT_TRUE(row.set(accepted));
        const std::vector<std::string> ops = calledOps();
        EXPECT_NE(std::find(ops.begin(), ops.end(), row.op), ops.end());

        // A fresh object is used because the first one already holds the value, and setting it
        // again might never reach the validator.
        CKvPrintSettings refused;
        OdTestSupport::refuseValidatorOp(validator, row.op, eInvalidInput);
        EXPECT_FALSE(row.set(refused));
        OdTestSupport::clearRefusals(validator);
    }

    // These never ask the validator.
    CKvPrintSettings settings;
    OdTestSupport::clearValidatorCalls(validator);
    EXPECT_TRUE(settings.setPaperSize(210, 297));
    EXPECT_TRUE(settings.setShadePlotResLevel(OdDbPlotSettings::kPreview));
    EXPECT_TRUE(settings.setSystemPrinterName(L"None")); // already set
    EXPECT_TRUE(calledOps().empty());
}

TEST_F(PrintSettingsTest, ADeviceChangeKeepsTheOffsetAndMakesTheDeviceCurrent)
{
    CKvPrintSettings settings;
    // Set before the device, since the point is that a device change does not reset the offset to
    // the new device's origin.
    ASSERT_TRUE(settings.setOffset({3, 4}));
    ASSERT_TRUE(settings.setSystemPrinterName(L"PDF"));
    EXPECT_EQ(settings.offset().x, 3.0);
    EXPECT_EQ(settings.offset().y, 4.0);
    EXPECT_TRUE(configManager->GetCurrentDevice()->matches(L"PDF"));
    EXPECT_FALSE(settings.systemPaperName().isEmpty()); // the closest paper of the device
    EXPECT_TRUE(settings.isPdfPrinter());

    // A refused device leaves the configuration manager alone.
    OdTestSupport::refuseValidatorOp(validator, "setPlotCfgName", eInvalidInput);
    // The device becomes current in the configuration manager only after the validator has
    // accepted it, so PDF stays current. initializePaper depends on the same operation and fails
    // as well.
    EXPECT_FALSE(settings.setSystemPrinterName(L"SVG"));
    EXPECT_FALSE(settings.initializePaper());
    EXPECT_TRUE(configManager->GetCurrentDevice()->matches(L"PDF"));
    OdTestSupport::clearRefusals(validator);

    EXPECT_TRUE(settings.initializePaper());
    EXPECT_EQ(settings.systemPaperName(), configManager->initialPaper(L"PDF"));
}

TEST_F(PrintSettingsTest, APaperTheDeviceRefusesFallsBackToTheClosestPaper)
{
    KvKernelTest::setPlotOffsetSwitch(1);
    CKvPrintSettings settings;
    settings.setSystemPrinterName(L"PDF");
    settings.setMargins(5, 6, 7, 8);
    settings.setRelativeOffset({10, 20});
    // The offset is read back instead of being taken as 10 and 20, so the comparison covers only
    // what the paper change does to it.
    const CKvPlotSettingsBase::Offset before = settings.relativeOffset();

    OdTestSupport::refuseValidatorOp(validator, "setCanonicalMediaName", eInvalidInput);
    // The device change above may have looked for a closest paper as well; clearing the log ties
    // the entry found below to this one call.
    OdTestSupport::clearValidatorCalls(validator);
    // True here means that some paper was set, not that it is the one asked for.
    EXPECT_TRUE(settings.setSystemPaperName(L"No such paper"));
    const std::vector<std::string> ops = calledOps();
    EXPECT_NE(std::find(ops.begin(), ops.end(), "setClosestMediaName"), ops.end());
    EXPECT_EQ(settings.relativeOffset().x, before.x);
    EXPECT_EQ(settings.relativeOffset().y, before.y);

    // The refusal of the exact name is still in force, so now both the first attempt and the
    // fallback fail, and only then does the setter answer false.
    OdTestSupport::refuseValidatorOp(validator, "setClosestMediaName", eInvalidInput);
    EXPECT_FALSE(settings.setSystemPaperName(L"Still no such paper"));
    OdTestSupport::clearRefusals(validator);
}

TEST_F(PrintSettingsTest, StyleSheetPlotTypeAndRotationRules)
{
    CKvPrintSettings settings;
    // Only the shown, translated name of the none device clears the style sheet. The plain text
    // "none" is stored like any other file name.
    settings.setCurrentStylesheet(CKvPlotSettingsBase::shownNoneDevice());
    EXPECT_TRUE(settings.currentStylesheet().isEmpty());
    settings.setCurrentStylesheet(L"none");
    EXPECT_EQ(settings.currentStylesheet(), CKvString(L"none"));

    // A view plot needs a view of the page setup's space.
    settings.setModel(true);
    // No view is set, so the view type is replaced: by the display in model space and by the
    // layout in paper space, where centring is dropped as well. The setter answers true in both
    // cases, so callers must read the type back.
    EXPECT_TRUE(settings.setPlotType(OdDbPlotSettings::kView));
    EXPECT_EQ(settings.plotType(), OdDbPlotSettings::kDisplay);
    settings.setModel(false);
    settings.setCentered(true);
    EXPECT_TRUE(settings.setPlotType(OdDbPlotSettings::kView));
    EXPECT_EQ(settings.plotType(), OdDbPlotSettings::kLayout);
    EXPECT_FALSE(settings.centered());

    // A refused re-centring does not refuse the rotation.
    OdTestSupport::refuseValidatorOp(validator, "setPlotCentered", eInvalidInput);
    // The settings are centred no longer at this point, and the rotation counts as set whatever
    // becomes of the centring.
    EXPECT_TRUE(settings.setRotation(OdDbPlotSettings::k90degrees));
    OdTestSupport::clearRefusals(validator);
    settings.setOffset({10, 20});
    EXPECT_EQ(settings.offset().x, 10.0);
    EXPECT_EQ(settings.offset().y, 20.0);
    double x = 0, y = 0;
    // At 90 degrees the underlying object keeps the axes swapped: 10, 20 set through the page
    // setup is stored as 20, 10 and swapped back by offset(). Code that reads the origin through
    // ref() has to allow for this.
    settings.ref()->getPlotOrigin(x, y);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 10.0);
}
} // namespace
