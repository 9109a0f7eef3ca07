/*
 * Checks how one set of plot settings is copied onto another: which setters run, in what order,
 * and what remains when one of them fails. Most tests put views over two fresh SDK objects, call
 * copyObject and compare the target's values. Where order or failure matters, the target is a
 * recording view that logs each setter by name before passing it on. Other tests cover assign,
 * copy and validate with a host validator, handles that share one page setup, and the hold that
 * puts off recomputation until it is released.
 */
#include "KvPlotSettings.h"
#include "KvPlotSettingsInternal.h"

#include "../common/DrawingFixture.h"

#include "DbPlotSettingsValidator.h"
#include "KvKernelTestSupport.h"
#include "OdError.h"
#include "OdTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// A view that records every setter it is asked for, and can fail one of them.
class RecordingTarget : public CKvPlotSettingsInternal
{
public:
    // Works on the given SDK object itself, so the test can also look at the values there.
    explicit RecordingTarget(const OdDbPlotSettings& settings) : CKvPlotSettingsInternal(settings) {}

    // Names in the order of the calls. Values are not kept, except for transparency, where the
    // name carries a 0 or 1.
    std::vector<std::string> calls;
    // Name of the setter that throws; left empty it matches none.
    std::string failAt;
    // Answer given by validated(), which decides whether assign and copy turn to the host's
    // validator.
    bool isValidated = false;
    int computed = 0;
    // Word that the hold writes to on release: 0 while a copy is running, 0x4 once the hold has
    // been given back.
    OdUInt32 holdWord = 0;

    bool validated() const override { return isValidated; }
    RecomputationHold disablePlotDataRecomputation() override
    {
        calls.push_back("hold");
        // Cleared on each request, so a later 0x4 can only come from the release of this hold.
        holdWord = 0;
        return RecomputationHold(&holdWord, 0x4, true);
    }
    // Counts the request and computes nothing, so the copied values stay as the setters left them.
    int computePlotData() override
    {
        calls.push_back("compute");
        ++computed;
        return 0;
    }

// Defines an override that logs its name, throws if it is the chosen one, and otherwise calls the
// base. The log comes before the throw, so a failing setter is still the last entry, and its value
// is left unchanged because the base is not reached.
#define KV_RECORD(name, params, args)                                                                      \
    bool name params override                                                                              \
    {                                                                                                      \
        calls.push_back(#name);                                                                            \
        if (failAt == #name)                                                                               \
            throw OdError(eInvalidInput);                                                                  \
        return CKvPlotSettingsInternal::name args;                                                         \
    }
    // The parameter list and the argument list are passed in their own brackets, so that commas
    // inside them do not split the macro's arguments.
    KV_RECORD(setModel, (bool v), (v))
    KV_RECORD(setName, (const CKvString& v), (v))
    KV_RECORD(setSystemPrinterName, (const CKvString& v), (v))
    KV_RECORD(setSystemPaperName, (const CKvString& v), (v))
    KV_RECORD(setPaperUnits, (OdDbPlotSettings::PlotPaperUnits v), (v))
    KV_RECORD(setUseStdScale, (bool v), (v))
    KV_RECORD(setScaleType, (OdDbPlotSettings::StdScaleType v), (v))
    KV_RECORD(setCustomPrintScale, (double n, double d), (n, d))
    KV_RECORD(setScaleLineweights, (bool v), (v))
    KV_RECORD(setPlotType, (OdDbPlotSettings::PlotType v), (v))
    KV_RECORD(setViewName, (const CKvString& v), (v))
    KV_RECORD(setWindow, (Window v), (v))
    KV_RECORD(setCurrentStylesheet, (const CKvString& v), (v))
    KV_RECORD(setShadePlot, (OdDbPlotSettings::ShadePlotType v), (v))
    KV_RECORD(setShadePlotResLevel, (OdDbPlotSettings::ShadePlotResLevel v), (v))
    KV_RECORD(setShadePlotCustomDPI, (int v), (v))
    KV_RECORD(setRotation, (OdDbPlotSettings::PlotRotation v), (v))
    KV_RECORD(setCentered, (bool v), (v))
    KV_RECORD(setOffset, (Offset v), (v))
    KV_RECORD(setRelativeOffset, (Offset v), (v))
    KV_RECORD(setPaperImageOrigin, (OdGePoint2d v), (v))
    KV_RECORD(setUsePrintStyles, (bool v), (v))
    KV_RECORD(setDisplayPrintStyles, (bool v), (v))
    KV_RECORD(setUseLineWeights, (bool v), (v))
    KV_RECORD(setPrintSheetLast, (bool v), (v))
    KV_RECORD(setHideGeometry, (bool v), (v))
    KV_RECORD(setPrintToFile, (bool v), (v))
    KV_RECORD(setPrintStamp, (bool v), (v))
    KV_RECORD(setNumberOfCopies, (int v), (v))
    KV_RECORD(setMargins, (double l, double t, double r, double b), (l, t, r, b))
    KV_RECORD(setPaperSize, (double w, double h), (w, h))
    KV_RECORD(setScaleFactor, (double v), (v))
#undef KV_RECORD
    void setDatabase(OdDbDatabase* db) override
    {
        // Written by hand because it returns nothing, while the macro makes functions returning
        // bool.
        calls.push_back("setDatabase");
        CKvPlotSettingsInternal::setDatabase(db);
    }
    void setUsePlotTransparency(bool use) const override
    {
        // The overridden function is const, so the log can only be reached by casting that away.
        const_cast<RecordingTarget*>(this)->calls.push_back(use ? "setUsePlotTransparency(1)"
                                                                : "setUsePlotTransparency(0)");
        CKvPlotSettingsInternal::setUsePlotTransparency(use);
    }
};

class PlotSettingsCopyTest : public ::testing::Test
{
protected:
    // The host's state is shared by all tests. ValidateReappliesTheObjectsCentring counts on
    // starting without a host validator, which other tests set.
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    // New objects for each test, belonging to no database.
    OdDbPlotSettingsPtr sourceObject = OdDbPlotSettings::createObject();
    OdDbPlotSettingsPtr targetObject = OdDbPlotSettings::createObject();
};

TEST_F(PlotSettingsCopyTest, CopiesEveryValueInItsFixedOrder)
{
    CKvPlotSettingsInternal source(*sourceObject);
    RecordingTarget target(*targetObject);
    target.copyObject(source);

    // The list is exact, so an added, dropped or moved setter fails here. The database comes
    // before the view name, and the view name before the plot type. Device and paper units are
    // each set twice, the units once before and once after the paper size and name. The custom DPI
    // is missing because it is copied only at the custom level, and transparency arrives as 0
    // because the source has none recorded.
    EXPECT_THAT(target.calls,
                ElementsAre("hold", "setDatabase", "setModel", "setViewName", "setPlotType", "setName",
                            "setSystemPrinterName", "setSystemPrinterName", "setPaperUnits", "setPaperSize",
                            "setSystemPaperName", "setPaperUnits", "setMargins", "setScaleType",
                            "setCustomPrintScale", "setScaleFactor", "setUseStdScale", "setScaleLineweights",
                            "setCentered", "setWindow", "setCurrentStylesheet", "setShadePlot",
                            "setShadePlotResLevel", "setRotation", "setOffset", "setPaperImageOrigin",
                            "setUsePrintStyles", "setDisplayPrintStyles", "setUseLineWeights",
                            "setPrintSheetLast", "setHideGeometry", "setPrintToFile", "setNumberOfCopies",
                            "setPrintStamp", "setUsePlotTransparency(0)", "compute"));
    // The hold was given back before the plot data were recomputed.
    EXPECT_EQ(target.holdWord, 0x4u);
}

TEST_F(PlotSettingsCopyTest, TakesTheSourceValues)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    // The view has to exist in the database, and the source gets that database before it is given
    // the view's name.
    KvTest::addView(db, L"Front");
    CKvPlotSettingsInternal source(*sourceObject);
    source.setDatabase(db.get());
    source.setViewName(CKvString(L"Front"));
    source.setPlotType(OdDbPlotSettings::kView);
    source.setSystemPrinterName(CKvString(L"DWG To PDF.pc3"));
    source.setPaperSize(297, 210);
    source.setSystemPaperName(CKvString(L"ISO_A4"));
    source.setMargins(1, 2, 3, 4);
    source.setRotation(OdDbPlotSettings::k90degrees);
    source.setOffset({5, 6});
    // The four numbers are x1, y1, x2 and y2, so x2 is expected to be 3 below.
    source.setWindow({1, 2, 3, 4});
    source.setCentered(true);
    source.setUseLineWeights(true);

    CKvPlotSettingsInternal target(*targetObject);
    target.copyObject(source);
    // The view exists in the copied database and is set before the plot type.
    EXPECT_EQ(target.database(), db.get());
    EXPECT_EQ(target.viewName(), CKvString(L"Front"));
    EXPECT_EQ(target.plotType(), OdDbPlotSettings::kView);
    EXPECT_EQ(target.systemPrinterName(), CKvString(L"DWG To PDF.pc3"));
    EXPECT_EQ(target.paperWidth(), 297);
    EXPECT_EQ(target.systemPaperName(), CKvString(L"ISO_A4"));
    EXPECT_EQ(target.leftMargin(), 1);
    EXPECT_EQ(target.topMargin(), 2);
    EXPECT_EQ(target.rightMargin(), 3);
    EXPECT_EQ(target.bottomMargin(), 4);
    EXPECT_EQ(target.rotation(), OdDbPlotSettings::k90degrees);
    EXPECT_EQ(target.offset().x, 5);
    EXPECT_EQ(target.offset().y, 6);
    EXPECT_EQ(target.window().x2, 3);
    EXPECT_TRUE(target.centered());
    EXPECT_TRUE(target.useLineWeights());
    // Not set in the source, so it has to arrive as off.
    EXPECT_FALSE(target.usePrintStyles());
}

TEST_F(PlotSettingsCopyTest, EmptyDeviceBecomesNone)
{
    CKvPlotSettingsInternal source(*sourceObject);
    ASSERT_TRUE(source.systemPrinterName().isEmpty());
    CKvPlotSettingsInternal target(*targetObject);
    // Gives the target a device first, to show that an empty one in the source replaces it instead
    // of being skipped.
    target.setSystemPrinterName(CKvString(L"Plotter"));
    target.copyObject(source);
    EXPECT_EQ(target.systemPrinterName(), CKvString(L"None"));
    // The view shows None, while the SDK object stores none_device.
    EXPECT_EQ(targetObject->getPlotCfgName(), OdString(L"none_device"));
}

TEST_F(PlotSettingsCopyTest, ViewPlotWithoutAViewIsSwitchedToDisplayFirst)
{
    RecordingTarget target(*targetObject);
    // The qualified call goes past the recording override, so the log holds only what copyObject
    // does.
    target.CKvPlotSettingsInternal::setPlotType(OdDbPlotSettings::kView);
    CKvPlotSettingsInternal source(*sourceObject);
    source.setPlotType(OdDbPlotSettings::kExtents);
    target.copyObject(source);
    ASSERT_GE(target.calls.size(), 3u);
    // Entry 0 is the hold. In the normal order setDatabase follows it directly; here an extra
    // setPlotType comes in between, so the target is no longer a view plot when its database
    // changes.
    EXPECT_EQ(target.calls[1], "setPlotType");
    EXPECT_EQ(target.calls[2], "setDatabase");
    EXPECT_EQ(target.plotType(), OdDbPlotSettings::kExtents);
}

TEST_F(PlotSettingsCopyTest, CustomDpiIsCopiedOnlyAtTheCustomLevel)
{
    CKvPlotSettingsInternal source(*sourceObject);
    source.setShadePlotCustomDPI(1200);
    CKvPlotSettingsInternal target(*targetObject);
    target.setShadePlotCustomDPI(300);

    // At this level the source's 1200 is ignored and the target keeps its own 300.
    source.setShadePlotResLevel(OdDbPlotSettings::kPresentation);
    target.copyObject(source);
    EXPECT_EQ(target.shadePlotCustomDPI(), 300);

    // Only the level changes, and now the 1200 is taken over.
    source.setShadePlotResLevel(OdDbPlotSettings::kCustom);
    target.copyObject(source);
    EXPECT_EQ(target.shadePlotCustomDPI(), 1200);
}

TEST_F(PlotSettingsCopyTest, UnrecordedTransparencyIsCopiedAsOff)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    // Transparency is recorded for a page setup that lives in a database, so the target is opened
    // there for writing.
    OdDbPlotSettingsPtr resident = KvTest::addPageSetup(db, L"Setup").safeOpenObject(OdDb::kForWrite);
    CKvPlotSettingsInternal target(*resident);
    target.setUsePlotTransparency(true);

    CKvPlotSettingsInternal source(*sourceObject);
    // The getter has three answers: -1 for not recorded, 0 for off and 1 for on. The copy turns -1
    // into 0, which overwrites the target's earlier on.
    ASSERT_EQ(source.usePlotTransparency(), -1);
    target.copyObject(source);
    EXPECT_EQ(target.usePlotTransparency(), 0);
}

TEST_F(PlotSettingsCopyTest, SdkViewDropsFileCopiesAndStamp)
{
    CKvPlotSettingsInternal view(*targetObject);
    // The setters report success although nothing is stored: the getters go on answering false,
    // false and one copy.
    EXPECT_TRUE(view.setPrintToFile(true));
    EXPECT_TRUE(view.setPrintStamp(true));
    EXPECT_TRUE(view.setNumberOfCopies(5));
    EXPECT_FALSE(view.printToFile());
    EXPECT_FALSE(view.printStamp());
    EXPECT_EQ(view.numberOfCopies(), 1);
}

TEST_F(PlotSettingsCopyTest, AnSdkErrorEndsTheCopyAndKeepsWhatWasCopied)
{
    CKvPlotSettingsInternal source(*sourceObject);
    source.setSystemPrinterName(CKvString(L"Plotter"));
    source.setCentered(true);
    source.setUseLineWeights(true);
    RecordingTarget target(*targetObject);
    // Chosen from the middle of the order: the device is set before centring and the lineweights
    // after it.
    target.failAt = "setCentered";
    // The error is caught inside copyObject and does not reach the caller. What came before stays,
    // what comes after is not set and nothing is recomputed, yet the hold is still released.
    target.copyObject(source);

    EXPECT_EQ(target.systemPrinterName(), CKvString(L"Plotter"));
    EXPECT_FALSE(target.centered());
    EXPECT_FALSE(target.useLineWeights());
    EXPECT_EQ(target.computed, 0);
    EXPECT_EQ(target.holdWord, 0x4u);
    EXPECT_EQ(target.calls.back(), "setCentered");
}

TEST_F(PlotSettingsCopyTest, AssignValidatesExactlyTheValidatedKinds)
{
    OdSmartPtr<OdDbPlotSettingsValidator> validator = OdDbPlotSettingsValidator::createObject();
    KvKernelTest::setPlotSettingsValidator(validator.get());
    OdDbPlotSettingsPtr external = OdDbPlotSettings::createObject();

    // With isValidated false, neither assign nor copy may call the validator, although the host
    // offers one.
    RecordingTarget plain(*targetObject);
    plain.assign(*external);
    plain.copy(*external);
    EXPECT_TRUE(OdTestSupport::validatorCalls(validator.get()).empty());

    RecordingTarget validated(*targetObject);
    // The same two calls on a validated view each lead to exactly one validator call, which sets
    // the centring.
    validated.isValidated = true;
    validated.assign(*external);
    auto calls = OdTestSupport::validatorCalls(validator.get());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "setPlotCentered");

    // Without this the call made by assign would be counted again for copy.
    OdTestSupport::clearValidatorCalls(validator.get());
    validated.copy(*external);
    EXPECT_EQ(OdTestSupport::validatorCalls(validator.get()).size(), 1u);
}

TEST_F(PlotSettingsCopyTest, ValidateReappliesTheObjectsCentring)
{
    OdSmartPtr<OdDbPlotSettingsValidator> validator = OdDbPlotSettingsValidator::createObject();
    CKvPlotSettingsInternal view(*targetObject);
    // Centring is on beforehand, so the last check shows that validating passes on the object's
    // own value and does not reset it.
    view.setCentered(true);

    // Without a validator from the host nothing happens.
    view.validate();
    // The static form accepts a null object.
    CKvPlotSettingsBase::validate(nullptr);

    KvKernelTest::setPlotSettingsValidator(validator.get());
    view.validate();
    auto calls = OdTestSupport::validatorCalls(validator.get());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "setPlotCentered");
    EXPECT_TRUE(targetObject->plotCentered());
}

TEST_F(PlotSettingsCopyTest, CopiesAndConstants)
{
    CKvPlotSettingsInternal view(*targetObject);
    // A view placed directly on an SDK object cannot be copied; the caller gets null.
    EXPECT_EQ(view.createCopy(), nullptr);

    CKvPlotSettings handle(new CKvPlotSettingsInternal(*targetObject));
    // The caller owns the returned object. It is another handle to the same page setup, so the
    // name set through it is seen through the first handle.
    std::unique_ptr<CKvPlotSettingsBase> second(handle.createCopy());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->storageType(), CKvPlotSettingsBase::kHandle);
    second->setName(CKvString(L"Shared"));
    EXPECT_EQ(handle.name(), CKvString(L"Shared"));

    EXPECT_EQ(CKvPlotSettingsBase::defaultStorageType(), 4);
    EXPECT_EQ(CKvPlotSettingsBase::flags(), 0);
    EXPECT_EQ(CKvPlotSettingsBase::noneDevice, CKvString(L"None"));
    // An unknown name gives an invalid handle and raises no error.
    EXPECT_FALSE(CKvPlotSettingsBase_fromSettings(CKvString(L"Anything")).isValid());
}

TEST_F(PlotSettingsCopyTest, RecomputationHoldReleasesOnce)
{
    OdUInt32 word = 0x10;
    {
        // With true, the release sets the mask's bits: 0x10 with 0x3 added gives 0x13.
        CKvPlotSettingsBase::RecomputationHold hold(&word, 0x3, true);
        hold.release();
        EXPECT_EQ(word, 0x13u);
        // Puts the old value back, so that a second release at the end of the scope would show as
        // 0x13.
        word = 0x10;
    }
    EXPECT_EQ(word, 0x10u); // released already: the end of the scope does nothing
    {
        // With false, the release clears the mask's bits: 0x10 without 0x10 leaves 0. Moving hands
        // the release over to the new hold.
        CKvPlotSettingsBase::RecomputationHold hold(&word, 0x10, false);
        CKvPlotSettingsBase::RecomputationHold moved(std::move(hold));
    }
    EXPECT_EQ(word, 0x0u);
    // A hold made without a word has nothing to release.
    CKvPlotSettingsBase::RecomputationHold inert;
    EXPECT_FALSE(inert.isActive());
}

TEST_F(PlotSettingsCopyTest, PrinterNamesShownAndStored)
{
    CKvPlotSettingsInternal view(*targetObject);
    // An empty name is accepted and stands for no device, so both getters answer None and not an
    // empty string.
    EXPECT_TRUE(view.setPrinterName(CKvString()));
    EXPECT_EQ(view.systemPrinterName(), CKvString(L"None"));
    EXPECT_EQ(view.printerName(), CKvString(L"None"));
    EXPECT_TRUE(view.setPrinterName(CKvString(L"Office")));
    EXPECT_EQ(view.printerName(), CKvString(L"Office"));
}
} // namespace
