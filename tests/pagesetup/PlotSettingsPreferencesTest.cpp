/*
 * Checks the exchange between a page setup and a preferences object: assign reads the preferences
 * into the page setup, and copy writes the page setup out. Assign works on a scratch copy and
 * takes over the result only when every step succeeds, so a refusal half-way leaves the page setup
 * as it was. Views travel as handles on the preferences side and as names on the other, which is
 * why the page setup needs a drawing for the translation. The fixture gives both sides different
 * values, so each expectation shows which side won.
 */
#include "KvPlotSettingsImpl.h"

#include "PageSetupFixture.h"

#include "DbLayout.h"
#include "KvPreferencesPlotSettings.h"

namespace
{
class PlotSettingsPreferencesTest : public KvPageSetupTest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        db = OdDbDatabase::createObject();
        // Two views let a test tell a changed view name from one that was kept.
        KvTest::addView(db, L"North");
        view = KvTest::addView(db, L"South");
        settings.setDatabase(db);
        settings.setCurrentStylesheet(L"mine.ctb");
        settings.setShadePlotCustomDPI(150);
        // The preferences have no place for paper size and margins. These unusual values reveal
        // whether an assign overwrites them.
        settings.setPaperSize(500, 400);
        settings.setMargins(1, 2, 3, 4);

        prefs.setPrinterName(L"PDF");
        // The paper has to be one the PDF device knows, so its own initial paper is used.
        prefs.setPaperName(configManager->initialPaper(L"PDF"));
        prefs.setPlotType(OdDbPlotSettings::kExtents);
        prefs.setCentered(true);
        prefs.setRotation(OdDbPlotSettings::k90degrees);
        prefs.setShadePlotResLevel(OdDbPlotSettings::kCustom);
        prefs.setCustomDPI(300);
        prefs.setStyleSheet(L"theirs.ctb");
        prefs.setPlotTransparency(true);
    }

    void TearDown() override
    {
        db.release();
        DeviceTest::TearDown();
    }

    OdDbDatabasePtr db;
    OdDbObjectId view;
    CKvPlotSettingsImpl settings;
    CKvPreferencesPlotSettings prefs;
};

TEST_F(PlotSettingsPreferencesTest, AssignTakesThePreferencesAndKeepsWhatTheyDoNotHold)
{
    ASSERT_TRUE(settings.assign(&prefs));
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"PDF"));
    EXPECT_EQ(settings.systemPaperName(), prefs.paperName());
    EXPECT_EQ(settings.plotType(), OdDbPlotSettings::kExtents);
    EXPECT_TRUE(settings.centered());
    EXPECT_EQ(settings.rotation(), OdDbPlotSettings::k90degrees);
    EXPECT_EQ(settings.shadePlotCustomDPI(), 300);
    EXPECT_EQ(settings.currentStylesheet(), CKvString(L"theirs.ctb"));
    // The page setup keeps transparency as a number, where -1 means never recorded, so a true
    // preference becomes 1.
    EXPECT_EQ(settings.usePlotTransparency(), 1);
    EXPECT_EQ(settings.database(), db.get());

    // Below the custom level the DPI stays, and the shown "None" keeps the style sheet.
    prefs.setShadePlotResLevel(OdDbPlotSettings::kNormal);
    prefs.setCustomDPI(72);
    prefs.setStyleSheet(CKvPlotSettingsBase::shownNoneDevice());
    ASSERT_TRUE(settings.assign(&prefs));
    EXPECT_EQ(settings.shadePlotCustomDPI(), 300);
    EXPECT_EQ(settings.currentStylesheet(), CKvString(L"theirs.ctb"));
}

TEST_F(PlotSettingsPreferencesTest, AssignChangesNothingUnlessEveryValueIsTaken)
{
    // Without a drawing assign refuses straight away. The plot type is compared with that of a
    // fresh page setup to show that nothing was taken.
    CKvPlotSettingsImpl detached;
    EXPECT_FALSE(detached.assign(&prefs));
    EXPECT_EQ(detached.plotType(), CKvPlotSettingsImpl().plotType());

    // The printer is refused after plot type and centring were taken on the scratch copy.
    OdTestSupport::refuseValidatorOp(validator, "setPlotCfgName", eInvalidInput);
    EXPECT_FALSE(settings.assign(&prefs));
    OdTestSupport::clearRefusals(validator);
    EXPECT_NE(settings.plotType(), OdDbPlotSettings::kExtents);
    EXPECT_FALSE(settings.centered());

    // A failure of the drawings SDK on the way is a refusal too, not a success.
    OdTestSupport::failValidatorOp(validator, "setPlotWindowArea", eNotApplicable);
    EXPECT_FALSE(settings.assign(&prefs));
    OdTestSupport::clearRefusals(validator);
    EXPECT_NE(settings.plotType(), OdDbPlotSettings::kExtents);
}

TEST_F(PlotSettingsPreferencesTest, OnlyAHandleOfAViewRecordChangesTheView)
{
    settings.setViewName(L"North");
    const OdDbHandle unknown(0xFFFFFF);
    const OdDbHandle notAView = db->findLayoutNamed(L"Layout1").getHandle();
    // Covers a null handle, one that no object in the drawing has, and one that belongs to a
    // layout. Assign still succeeds each time and just leaves the view name alone.
    for (const OdDbHandle& handle : {OdDbHandle(), unknown, notAView})
    {
        SCOPED_TRACE(handle.ascii().toUtf8());
        prefs.setView(handle);
        ASSERT_TRUE(settings.assign(&prefs));
        EXPECT_EQ(settings.viewName(), CKvString(L"North"));
    }
    prefs.setView(view.getHandle());
    ASSERT_TRUE(settings.assign(&prefs));
    EXPECT_EQ(settings.viewName(), CKvString(L"South"));
}

TEST_F(PlotSettingsPreferencesTest, CopyWritesThePageSetupAndARoundTripKeepsPaperAndMargins)
{
    settings.setViewName(L"South");
    settings.setPlotType(OdDbPlotSettings::kWindow);
    settings.setWindow({10, 20, 30, 40});
    settings.setOffset({5, 6});
    CKvPreferencesPlotSettings written;
    // Switched on beforehand, so that the false expected below can only come from copy.
    written.setPlotTransparency(true);
    settings.copy(&written);
    EXPECT_EQ(written.view(), view.getHandle());
    EXPECT_EQ(written.plotType(), OdDbPlotSettings::kWindow);
    EXPECT_EQ(written.windowFirstX(), 10.0);
    EXPECT_EQ(written.windowFirstY(), 20.0);
    EXPECT_EQ(written.windowSecondX(), 30.0);
    EXPECT_EQ(written.windowSecondY(), 40.0);
    // The window 10, 20, 30, 40 gives the bounds 10 and 40, the smallest and largest of its four
    // coordinates.
    EXPECT_EQ(written.windowLowerBound(), 10.0);
    EXPECT_EQ(written.windowUpperBound(), 40.0);
    EXPECT_EQ(written.offsetX(), 5.0);
    EXPECT_EQ(written.offsetY(), 6.0);
    EXPECT_EQ(written.customDPI(), 150);
    EXPECT_EQ(written.styleSheet(), CKvString(L"mine.ctb"));
    EXPECT_FALSE(written.plotTransparency()); // never recorded (-1)

    // A view name the drawing does not have is written as a null handle, replacing the one from
    // the first copy. As the plot type is no longer a window, both bounds go back to 0.
    settings.setViewName(L"Gone");
    settings.setPlotType(OdDbPlotSettings::kLayout);
    settings.copy(&written);
    EXPECT_EQ(written.view(), OdDbHandle());
    EXPECT_EQ(written.windowLowerBound(), 0.0);
    EXPECT_EQ(written.windowUpperBound(), 0.0);

    written.setPrinterName(L"PDF");
    written.setPaperName(configManager->initialPaper(L"PDF"));
    // Assigning moves the page setup to the PDF device and its initial paper, yet the 500 x 400
    // size and the margins from SetUp survive.
    ASSERT_TRUE(settings.assign(&written));
    EXPECT_EQ(settings.paperWidth(), 500.0);
    EXPECT_EQ(settings.paperHeight(), 400.0);
    EXPECT_EQ(settings.leftMargin(), 1.0);
    EXPECT_EQ(settings.bottomMargin(), 4.0);
}
} // namespace
