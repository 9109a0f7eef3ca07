/*
 * Checks the two sets of names a page setup deals with: system names, which are stored and passed
 * to the device, and the names shown to the user. Translation goes through the device's
 * configuration, so the fixture gives the SVG device a small paper table of its own and points the
 * page setup at it. Further tests cover the comparison of paper sizes, the default paper of a
 * platform printer and the description of a device, each with its fallback for an unknown device.
 */
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotterBase.h"
#include "KvPrintSettings.h"
#include "KvPrinterPaperSize.h"

#include "PageSetupFixture.h"

namespace
{
// A page setup on the SVG device, whose papers are one standard paper and one custom paper.
class PlotSettingsNamesTest : public KvPageSetupTest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Each row starts with the shown name, followed by the canonical name, width and height.
        const MediaInfoBase table[] = {{"Alpha paper", L"Alpha", 210, 297, 1, {0, 0, 0, 0}},
                                       {"Poster", L"Custom.Poster", 500, 700, 1, {0, 0, 0, 0}}};
        svg()->SetMedias(table, 2, nullptr);
        // A current paper on the device would take precedence over the page setup's own in
        // paperName, so it is cleared first.
        svg()->setCurrentMedia(CKvString());
        page.setSystemPrinterName(L"SVG");
    }

    CKvPlPlotConfigImp* svg() { return configManager->getConfig(L"SVG")->impl(); }

    CKvPlotSettingsImpl page;
};

TEST_F(PlotSettingsNamesTest, TheNoneDeviceIsShownTranslatedAndStoredAsNone)
{
    const CKvString shown = CKvPlotSettingsBase::shownNoneDevice();
    // Both the empty name and the translated one are stored as the untranslated None.
    for (const CKvString& name : {CKvString(), shown})
    {
        page.setPrinterName(name);
        EXPECT_EQ(page.systemPrinterName(), CKvString(L"None"));
        EXPECT_EQ(page.printerName(), shown);
    }
    page.setPrinterName(L"Printer A");
    EXPECT_EQ(page.printerName(), CKvString(L"Printer A"));
}

TEST_F(PlotSettingsNamesTest, PapersAreShownByTheirLocalNamesAndCustomPapersMarked)
{
    // A canonical name that starts with "Custom." is shown as "Custom Size-" followed by the local
    // name, while a standard paper shows its local name alone.
    page.setSystemPaperName(L"Custom.Poster");
    EXPECT_EQ(page.paperName(), CKvString(L"Custom Size-Poster"));
    page.setSystemPaperName(L"Alpha");
    EXPECT_EQ(page.paperName(), CKvString(L"Alpha paper"));
    EXPECT_TRUE(page.isPaperValid());
    // Called with a name, the check does not accept the canonical one, although the page setup
    // that holds this same paper is valid.
    EXPECT_FALSE(page.isPaperValid(L"Alpha"));
    EXPECT_EQ(page.allPaperNames(), (std::vector<CKvString>{L"Alpha paper", L"Custom Size-Poster"}));

    EXPECT_TRUE(page.setPaperName(L"Custom Size-Poster"));
    EXPECT_EQ(page.systemPaperName(), CKvString(L"Custom.Poster"));
    EXPECT_EQ(CKvPlotSettingsBase::toSystemPaperName(L"SVG", L"Alpha paper"), CKvString(L"Alpha"));
    EXPECT_EQ(CKvPlotSettingsBase::toPaperName(L"SVG", L"Alpha"), CKvString(L"Alpha paper"));

    // The device's current paper is shown whatever the page setup holds.
    svg()->setCurrentMediaViaCanonicalName(L"Alpha");
    EXPECT_EQ(page.paperName(), CKvString(L"Custom Size-Alpha paper"));
    svg()->setCurrentMedia(CKvString());

    // Without a configuration no name is known.
    page.setSystemPaperName(L"Alpha");
    page.setSystemPrinterName(L"Unknown device");
    EXPECT_TRUE(page.paperName().isEmpty());
    EXPECT_TRUE(CKvPlotSettingsBase::toSystemPaperName(L"Unknown device", L"Alpha paper").isEmpty());
    // The setter answers true even though nothing could be translated, and the stored name becomes
    // empty instead of staying Alpha.
    EXPECT_TRUE(page.setPaperName(L"Alpha paper"));
    EXPECT_TRUE(page.systemPaperName().isEmpty());
}

TEST_F(PlotSettingsNamesTest, PaperSizesAreEqualWithinHalfAUnitInEitherOrientation)
{
    struct Row
    {
        double width, height;
        bool equal;
    };
    // Measured against 210 x 297. The second row fits once its sides are swapped, being 0.4 off on
    // each; the third is off by exactly 0.5 and still counts as equal; 0.6 on one side is too much
    // in either orientation.
    const Row rows[] = {
        {210.0, 297.0, true}, {297.4, 209.6, true}, {210.5, 296.5, true}, {210.6, 297.0, false}, {297.0, 210.6, false},
    };
    page.setPaperSize(210.0, 297.0);
    for (const Row& row : rows)
    {
        CKvPlotSettingsImpl other;
        other.setPaperSize(row.width, row.height);
        EXPECT_EQ(page.isPaperEqual(other), row.equal) << row.width << " x " << row.height;
    }
}

TEST_F(PlotSettingsNamesTest, DefaultPaperOfThePlatformPrinter)
{
    // An unknown printer gets 420 x 297, longer side first.
    EXPECT_EQ(CKvPlotSettingsBase::defaultSystemPaperSize(L"No such printer"), std::make_pair(420.0, 297.0));
    struct Row
    {
        QRect rect;
        int dpi;
        bool landscape;
        std::pair<double, double> size;
    };
    // Pixels become millimetres as pixels / dpi * 25.4, and the longer side comes first whatever
    // the orientation. At 600 dpi, 4961 gives 210.01 and is cut to 210; at 72 dpi, 595 gives 209.9
    // and is cut to 209.
    const Row rows[] = {
        {QRect(0, 0, 4961, 7016), 600, false, {297.0, 210.0}},
        {QRect(0, 0, 595, 842), 72, false, {297.0, 209.0}}, // cut down to whole millimetres
        {QRect(0, 0, 842, 595), 72, true, {297.0, 209.0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KvPaperSizeFromPrinterRect(row.rect, row.dpi, row.landscape), row.size);

    // Without a platform default printer the page setup goes to the none device.
    CKvPrintSettings settings;
    // Starting from a real device makes the change to None visible.
    settings.setSystemPrinterName(L"PDF");
    settings.setDefaultPrinterAndPaperName();
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"None"));
}

TEST_F(PlotSettingsNamesTest, InformationAboutTheDevice)
{
    // The outputs start with values the unknown device must not leave behind, which shows that
    // info overwrites them even when there is no configuration to read.
    CKvString driver, location, comment = L"kept";
    bool choose = true, toFile = true, stamp = true;
    page.setSystemPrinterName(L"Unknown device");
    page.info(driver, location, comment, choose, toFile, stamp);
    EXPECT_EQ(driver, CKvPlotSettingsBase::shownNoneDevice());
    EXPECT_EQ(location, CKvString(L"Not applicable"));
    EXPECT_TRUE(comment.isEmpty());
    EXPECT_FALSE(choose || toFile || stamp);

    page.setSystemPrinterName(L"PDF");
    page.info(driver, location, comment, choose, toFile, stamp);
    CKvPlPlotConfig* pdf = configManager->getConfig(L"PDF");
    CKvString expectedDriver, expectedLocation, expectedComment, port, server, tagLine;
    // The expected values come from the configuration itself, so the test does not depend on the
    // wording of the device description. Port, server and tag line only complete the call.
    pdf->getDescriptionFields(expectedDriver, expectedLocation, expectedComment, port, server, tagLine);
    EXPECT_EQ(driver, expectedDriver);
    EXPECT_EQ(location, expectedLocation);
    // Choosing is offered only when the device leaves plotting to a file open; other capabilities
    // give false.
    EXPECT_EQ(choose, pdf->plotToFileCapability() == CKvPlPlotConfig::kPlotToFileAllowed);
    EXPECT_EQ(toFile, pdf->isPlotToFile());
}
} // namespace
