/*
 * Exercises the exchange between plot settings and the platform's print info object. copy writes
 * settings into the object and into a dictionary of extra values, assign reads both back, and
 * update refreshes the printer and the copy count. The dictionaries sit in one shared table keyed
 * by the print info's address, so direct access takes the plot settings mutex, and an entry has to
 * go when its object does. Round trips read into a second settings object, so values cannot simply
 * be left over from the writer.
 */
#include "KvPlotSettingsInternal.h"

#include "AppKitTestSupport.h"
#include "KvKernelTestSupport.h"

#include <AppKit/AppKit.h>
#include <objc/runtime.h>

#include <gtest/gtest.h>

#include <QMutexLocker>

namespace
{
class PlotSettingsPrintInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        AppKitTest::setInstalledPrinters({"Office", "Plotter"});
        printInfo = AppKitTest::newPrintInfo();
    }
    void TearDown() override
    {
        // The lifetime test releases the object itself and clears the pointer; without that, it
        // would be released twice.
        if (printInfo)
            objc_release(printInfo);
    }

    // Returns a copy, so the caller can inspect it after the lock is gone. Indexing creates an
    // empty entry when there is none, so this cannot tell whether an entry exists.
    CKvPlotSettingsBase::PrintInfoDictionary dictionary()
    {
        QMutexLocker lock(&g_PlotSettingsMutex);
        return CKvPlotSettingsBase::s_Dictionaries[printInfo];
    }

    id printInfo = nullptr;
    OdDbPlotSettingsPtr object = OdDbPlotSettings::createObject();
    OdDbPlotSettingsPtr backObject = OdDbPlotSettings::createObject();
};

TEST_F(PlotSettingsPrintInfoTest, CopyThenAssignGivesBackEveryRotationOnTallAndWidePaper)
{
    const std::pair<double, double> papers[] = {{210, 297}, {297, 210}};
    for (const auto& paper : papers)
    {
        for (int r = 0; r < 4; ++r)
        {
            SCOPED_TRACE(testing::Message() << paper.first << "x" << paper.second << " rotation " << r);
            // The same print info serves all eight passes, so copy also has to overwrite what the
            // previous rotation left.
            CKvPlotSettingsInternal settings(*object);
            settings.setPaperSize(paper.first, paper.second);
            settings.setRotation(static_cast<OdDbPlotSettings::PlotRotation>(r));
            ASSERT_TRUE(settings.copy(printInfo));

            CKvPlotSettingsInternal back(*backObject);
            back.setPaperSize(paper.first, paper.second);
            // The reader starts at 0 degrees, so for the other three rotations the value must come
            // from assign.
            back.setRotation(OdDbPlotSettings::k0degrees);
            ASSERT_TRUE(back.assign(printInfo));
            EXPECT_EQ(back.rotation(), r);
        }
    }
}

TEST_F(PlotSettingsPrintInfoTest, CopyWritesThePlatformObjectAndTheSideValues)
{
    CKvPlotSettingsInternal settings(*object);
    settings.setSystemPrinterName(CKvString(L"Office"));
    settings.setSystemPaperName(CKvString(L"ISO_A4_(210.00_x_297.00_MM)"));
    settings.setPaperSize(210, 297);
    settings.setRotation(OdDbPlotSettings::k90degrees);
    settings.setPlotType(OdDbPlotSettings::kWindow);
    settings.setWindow({1, 2, 30, 40});
    settings.setUseLineWeights(true);
    settings.setOffset({3, 4});
    // Starting from 1 by 1 shows that the size found later was written by copy.
    AppKitTest::setPaperSize(printInfo, 1, 1);

    ASSERT_TRUE(settings.copy(printInfo));
    const AppKitTest::PrintInfoState state = AppKitTest::state(printInfo);
    EXPECT_EQ(state.printerName, "Office");
    EXPECT_EQ(state.paperName, "ISO_A4_(210.00_x_297.00_MM)");
    // Millimetres become points at 72 to the inch, about 595.28 by 841.89 here. The divisor is
    // 25.4 rounded to float precision and widened to double, and the comparison is made in float
    // precision.
    EXPECT_FLOAT_EQ(state.paperWidth, static_cast<float>(210 / 25.399999618530273 * 72));
    EXPECT_FLOAT_EQ(state.paperHeight, static_cast<float>(297 / 25.399999618530273 * 72));
    EXPECT_EQ(state.left + state.right + state.top + state.bottom, 0.0);
    EXPECT_EQ(state.orientation, NSPaperOrientationLandscape);
    EXPECT_EQ(state.horizontalPagination, NSPrintingPaginationModeFit);
    EXPECT_EQ(state.verticalPagination, NSPrintingPaginationModeFit);

    const auto values = dictionary();
    EXPECT_EQ(values.value("PAPER_NAME").toString(), QString("ISO_A4_(210.00_x_297.00_MM)"));
    EXPECT_EQ(values.value("ORIENTATION").toInt(), 1);
    EXPECT_FALSE(values.value("INVERT_ORIENTATION").toBool());
    EXPECT_EQ(values.value("PLOT_TYPE").toInt(), 4);
    EXPECT_EQ(values.value("WINDOW_XMAX").toDouble(), 30.0);
    EXPECT_FALSE(values.contains("VIEW_NAME"));
    // The key has to be spelled exactly like this: value gives an invalid variant for an unknown
    // key, which would read as false.
    EXPECT_TRUE(values.value("USE_LINE_WIEGHTS").toBool());
    EXPECT_EQ(values.value("OFFSET_X").toDouble(), 3.0);
    EXPECT_EQ(values.value("NSCopies").toUInt(), 1u);
    // Only presence is checked, because a missing key and a stored zero or false look the same
    // once converted.
    for (const char* key : {"PAPER_WIDTH", "PAPER_HEIGHT", "PAPER_UNITS", "USE_STD_SCALE", "SCALE_TYPE",
                            "NUMERATOR", "DENOMINATOR", "SCALE_LINEWEIGHTS", "CURRENT_STYLESHEET",
                            "SHADE_PLOT", "SHADE_PLOT_RES_LEVEL", "SHADE_PLOT_CUSTOM_DPI", "CENTERED",
                            "OFFSET_Y", "USE_PRINT_STYLES", "PRINT_LAST_SHEET", "HIDE_GEOMETRY"})
        EXPECT_TRUE(values.contains(key)) << key;
}

TEST_F(PlotSettingsPrintInfoTest, ZeroSizedPaperAndFailingCopyCountWriteNoSuchKeys)
{
    CKvPlotSettingsInternal settings(*object);
    // One side of zero is enough to leave out both dimensions, and the print info keeps the width
    // of 10 set below.
    settings.setPaperSize(0, 297);
    AppKitTest::setPaperSize(printInfo, 10, 20);
    AppKitTest::setCopiesFail(printInfo, true);
    settings.copy(printInfo);
    const auto values = dictionary();
    EXPECT_FALSE(values.contains("PAPER_WIDTH"));
    EXPECT_FALSE(values.contains("PAPER_HEIGHT"));
    EXPECT_FALSE(values.contains("NSCopies"));
    EXPECT_EQ(AppKitTest::state(printInfo).paperWidth, 10);
}

TEST_F(PlotSettingsPrintInfoTest, NoneLeavesThePrinterAlone)
{
    AppKitTest::setPrinterName(printInfo, "Plotter");
    CKvPlotSettingsInternal settings(*object);
    settings.setSystemPrinterName(CKvString(L"None"));
    settings.copy(printInfo);
    settings.update(printInfo);
    EXPECT_EQ(AppKitTest::state(printInfo).printerName, "Plotter");

    // A real name does get through update, so the unchanged printer above was due to the name
    // None.
    settings.setSystemPrinterName(CKvString(L"Office"));
    settings.update(printInfo);
    EXPECT_EQ(AppKitTest::state(printInfo).printerName, "Office");
}

TEST_F(PlotSettingsPrintInfoTest, AssignReadsThePrinterAndAnEmptyNameSelectsNone)
{
    CKvPlotSettingsInternal settings(*object);
    AppKitTest::setPrinterName(printInfo, "Office");
    EXPECT_TRUE(settings.assign(printInfo));
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"Office"));

    // An empty platform name turns into None, the name that copy and update do not pass on to the
    // print info.
    AppKitTest::setPrinterName(printInfo, "");
    EXPECT_TRUE(settings.assign(printInfo));
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"None"));
}

TEST_F(PlotSettingsPrintInfoTest, WindowAndViewApplyOnlyToTheirPlotType)
{
    CKvPlotSettingsInternal writer(*object);
    writer.setPlotType(OdDbPlotSettings::kWindow);
    writer.setWindow({1, 1, 9, 9});
    writer.copy(printInfo);
    {
        // The block ends the lock before assign runs. QMutex is not recursive by default, so
        // holding it across code that takes it again would deadlock.
        QMutexLocker lock(&g_PlotSettingsMutex);
        auto& values = CKvPlotSettingsBase::s_Dictionaries[printInfo];
        values["PLOT_TYPE"] = 3; // the dictionary now says view, but holds a window
        values["VIEW_NAME"] = QString("Front");
    }
    CKvPlotSettingsInternal reader(*backObject);
    // The reader's window ends at 2 and the stored one at 9, so x2 tells which was used.
    reader.setWindow({0, 0, 2, 2});
    ASSERT_TRUE(reader.assign(printInfo));
    EXPECT_EQ(reader.plotType(), OdDbPlotSettings::kView);
    EXPECT_EQ(reader.window().x2, 2);         // window ignored for a view plot
    EXPECT_TRUE(reader.viewName().isEmpty()); // no database: the view cannot be set

    {
        QMutexLocker lock(&g_PlotSettingsMutex);
        // Only the type changes; the window values written at the start are still in the
        // dictionary.
        CKvPlotSettingsBase::s_Dictionaries[printInfo]["PLOT_TYPE"] = 4;
    }
    ASSERT_TRUE(reader.assign(printInfo));
    EXPECT_EQ(reader.window().x2, 9);
}

TEST_F(PlotSettingsPrintInfoTest, CopyCountComesFromThePrintSettings)
{
    CKvPlotSettingsInternal settings(*object);
    settings.update(printInfo);
    EXPECT_EQ(dictionary().value("NSCopies").toUInt(), 1u);

    // A page setup that keeps copies takes them back from the dictionary.
    struct Counting : CKvPlotSettingsInternal
    {
        using CKvPlotSettingsInternal::CKvPlotSettingsInternal;
        int copies = 0;
        bool setNumberOfCopies(int n) override
        {
            copies = n;
            return true;
        }
    } counting(*backObject);
    {
        QMutexLocker lock(&g_PlotSettingsMutex);
        // 3 differs from the count of 1 that update stored, so the result shows that assign used
        // the dictionary.
        CKvPlotSettingsBase::s_Dictionaries[printInfo]["NSCopies"] = 3u;
    }
    counting.assign(printInfo);
    EXPECT_EQ(counting.copies, 3);
}

TEST_F(PlotSettingsPrintInfoTest, SideValuesDieWithTheirPrintInfo)
{
    CKvPlotSettingsInternal settings(*object);
    settings.setCurrentStylesheet(CKvString(L"acad.ctb"));
    settings.copy(printInfo);
    {
        QMutexLocker lock(&g_PlotSettingsMutex);
        // count looks without inserting; indexing would create the very entry being tested for.
        ASSERT_EQ(CKvPlotSettingsBase::s_Dictionaries.count(printInfo), 1u);
    }
    // Kept as a lookup key only; it must not be dereferenced after the release.
    const void* oldAddress = printInfo;
    objc_release(printInfo);
    printInfo = nullptr;
    {
        QMutexLocker lock(&g_PlotSettingsMutex);
        EXPECT_EQ(CKvPlotSettingsBase::s_Dictionaries.count(static_cast<const NSPrintInfo*>(oldAddress)), 0u);
    }

    // A new object, wherever it lands, starts without the old values.
    printInfo = AppKitTest::newPrintInfo();
    CKvPlotSettingsInternal reader(*backObject);
    reader.assign(printInfo);
    EXPECT_TRUE(reader.currentStylesheet().isEmpty());
}
} // namespace
