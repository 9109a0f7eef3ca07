// A system printer's printer object and its custom-properties dialog object: the texts it
// fills from a page setup and writes back, and when it shows nothing.
#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialogSystem.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvQPrinter.h"
#include "KvSystemPrinter.h"

#include "../common/CupsTestServer.h"
#include "../common/TestGuiApplication.h"
#include "../export/ExportPageSetups.h"

#include "DbPlotSettingsImpl.h"
#include "DbPlotSettingsValidator.h"
#include "KvKernelTestSupport.h"
#include "KvSystemMacPrinter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace
{
using KvExportTest::impl;

void app()
{
    // QPrinter needs an application object to exist before it is constructed, so each test gets
    // here first, directly or through the fixture.
    KvTestGui::ensureApplication();
}

} // namespace

TEST(QPrinterObjectTest, FormsAreEmptyAndSetPaperSetsOnlyTheOrientation)
{
    app();
    CKvQPrinter printer(QPrinterInfo(), QPrinter::HighResolution);
    EXPECT_EQ(printer.paintDevice(), &printer);
    EXPECT_TRUE(printer.isTransformSupported());
    // The form name is accepted but not kept, which is why the getter stays empty afterwards.
    printer.SetFormName(QStringLiteral("Letter"));
    EXPECT_TRUE(printer.GetFormName().isEmpty());
    // A5 is set first so that the size of 100 by 100 and the index 3 passed to setPaper would show
    // if either were applied.
    printer.setPaperSize(QPagedPaintDevice::A5);
    const QPageSize before = printer.pageLayout().pageSize();
    printer.setPaper(QPrinter::Landscape, 3, OdGePoint2d(100, 100), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(before));
    printer.setNumCopies(3);
    EXPECT_EQ(printer.numCopies(), 3);
    // The order is left, top, right, bottom. Four different values make a swap of the two that are
    // checked visible.
    printer.setPageMargins(10, 20, 30, 40, QPrinter::Millimeter);
    double left = 0, top = 0, right = 0, bottom = 0;
    printer.getPageMargins(&left, &top, &right, &bottom, QPrinter::Millimeter);
    EXPECT_NEAR(left, 10, 1e-6);
    EXPECT_NEAR(bottom, 40, 1e-6);
    EXPECT_EQ(CKvQPrinter::getNativeFormatExtension(), QStringLiteral("PLT"));

    // The platform form with paper index -1 changes nothing.
    CKvQPrinter_mac mac(QPrinterInfo(), QPrinter::HighResolution);
    // The call asks for Landscape too, so an unchanged layout shows that index -1 stops the
    // orientation as well as the size.
    const QPageLayout layout = mac.pageLayout();
    mac.setPaper(QPrinter::Landscape, -1, OdGePoint2d(), OdDbPlotSettings::kMillimeters);
    EXPECT_TRUE(mac.pageLayout().isEquivalentTo(layout));
}

TEST(QPrinterObjectTest, ResetPutsTheFirstSettingsBackAndAJobGetsANewPrinterObject)
{
    KvKernelTest::resetHost();
    app();
    // No printer of this name is needed: the plotter still makes a printer object with settings
    // that can be changed and reset.
    CKvSystemPrinter printer(CKvString("Printer Nowhere"), kKvSystemPrinter, false,
                             CKvPlotterBase::PCXImportStatus::kPlatformList);
    CKvQPrinter* object = printer.getPrinter();
    const QPrinter::ColorMode color = object->colorMode();
    const bool collate = object->collateCopies();
    // Each setting is turned to the opposite of its first value, whatever that was, so Reset has
    // something to undo in both.
    printer.AdjustColor(color != QPrinter::Color);
    printer.AdjustCollate(!collate);
    printer.Reset();
    // Read through the pointer taken before Reset, so Reset must restore that same object and not
    // replace it.
    EXPECT_EQ(object->colorMode(), color);
    EXPECT_EQ(object->collateCopies(), collate);
    // From here on the old pointer must not be used. The next getPrinter call makes a fresh object
    // on demand.
    printer.deletePrinter();
    EXPECT_NE(printer.getPrinter(), nullptr);
    EXPECT_TRUE(printer.isSystemPrinter());
    EXPECT_FALSE(printer.IsVectorPlotter());
    EXPECT_TRUE(printer.GetFormName().isEmpty());
}

class CustomPropertiesDialogTest : public ::testing::Test
{
protected:
    // The order matters: the host is reset before the validator is registered, and the manager is
    // initialised and made the global one before the system devices are read.
    void SetUp() override
    {
        KvKernelTest::resetHost();
        app();
        validator = OdDbPlotSettingsValidator2::createObject();
        KvKernelTest::setPlotSettingsValidator(validator.get());
        manager.reset(new CKvPlPlotConfigManagerImp);
        manager->init();
        SetPlotConfigManager(manager.get());
        manager->RefreshSystemDevicesList(true);
    }
    // Runs the other way round: the global and the host let go of their plain pointers while the
    // manager and the validator still exist.
    void TearDown() override
    {
        SetPlotConfigManager(nullptr);
        manager.reset();
        KvKernelTest::setPlotSettingsValidator(nullptr);
        KvKernelTest::resetHost();
    }

    // The host is given only the bare pointer, so this smart pointer has to keep the validator
    // alive until TearDown takes it back.
    OdSmartPtr<OdDbPlotSettingsValidator2> validator;
    std::unique_ptr<CKvPlPlotConfigManagerImp> manager;
};

TEST_F(CustomPropertiesDialogTest, TextsFromThePageSetupAndBackIntoIt)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    // The configuration is fetched without being made current. The dialog starts on whatever
    // device is current, and updateFromSettings then follows the device name in the page setup and
    // switches the manager to it, as the last check of this block shows.
    CKvPlPlotConfig* config = manager->getConfig(CKvString("KV Test Fixture"));
    ASSERT_NE(config, nullptr);
    CKvPlCustomPropertiesDialogSystem dialog(manager->GetCurrentDevice());

    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    impl(settings)->m_plotCfgName = OD_T("KV Test Fixture");
    impl(settings)->m_canonicalMediaName = OD_T("A4");
    // A half turn keeps the page upright in shape, so 180 degrees has to read as Portrait.
    impl(settings)->m_rotation = OdDbPlotSettings::k180degrees;
    impl(settings)->m_shadePlotResLevel = OdDbPlotSettings::kCustom;
    impl(settings)->m_shadePlotCustomDPI = 200;
    // The colour text comes from the configuration's custom properties, whereas the paper, the
    // resolution and the rotation come from the page setup.
    config->GetCustomProperties()->setColor(false);

    CKvString paper, resolution, color, orientation;
    dialog.updateFromSettings(settings, CKvString(), paper, resolution, color, orientation);
    EXPECT_EQ(orientation, CKvString("Portrait"));
    EXPECT_EQ(paper, CKvString("A4"));
    EXPECT_EQ(color, CKvString("Monochrome"));
    EXPECT_EQ(resolution, CKvString("200"));
    EXPECT_EQ(manager->getCurrentConfig(), config);

    // The same resolution leaves the shade settings; another integer sets custom 300.
    impl(settings)->m_shadePlotResLevel = OdDbPlotSettings::kCustom;
    dialog.updateToSettings(settings, CKvString(), CKvString("A4"), CKvString("200"), CKvString("Color"),
                            CKvString("Landscape"));
    // Landscape is written back as 90 degrees and Portrait, further down, as 0, so the 180 degrees
    // of the start do not return.
    EXPECT_EQ(settings->plotRotation(), OdDbPlotSettings::k90degrees);
    EXPECT_EQ(settings->shadePlotCustomDPI(), 200);
    EXPECT_TRUE(config->GetCustomProperties()->isColor());
    // 300 differs from the stored 200, so it is taken over as a custom resolution.
    dialog.updateToSettings(settings, CKvString(), CKvString("A4"), CKvString("300"), CKvString("Gray"),
                            CKvString("Portrait"));
    EXPECT_EQ(settings->plotRotation(), OdDbPlotSettings::k0degrees);
    EXPECT_EQ(settings->shadePlotResLevel(), OdDbPlotSettings::kCustom);
    EXPECT_EQ(settings->shadePlotCustomDPI(), 300);
    EXPECT_TRUE(config->GetCustomProperties()->isColor()); // "Gray" is no colour text
    // Not a number: the shade settings stay.
    dialog.updateToSettings(settings, CKvString(), CKvString("A4"), CKvString("fine"), CKvString(),
                            CKvString());
    EXPECT_EQ(settings->shadePlotCustomDPI(), 300);
}

TEST_F(CustomPropertiesDialogTest, SelectsAPaperOfTheCurrentQueueByNameOrIndex)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    // The static setPaper functions below take no printer, so the queue has to be made the
    // manager's current one first.
    CKvPlPlotConfig* config = manager->setCurrentConfig(CKvString("KV Test Fixture"));
    ASSERT_NE(config, nullptr);
    // The static_cast checks nothing at run time. It holds because the current device is a print
    // queue, which the manager represents by a CKvSystemPrinter.
    CKvSystemPrinter* printer = static_cast<CKvSystemPrinter*>(manager->GetCurrentDevice());
    std::vector<CKvString> names;
    config->getCanonicalMediaNameList(names);
    int letter = -1;
    // Only the start of the name is compared, so a longer name also counts, and the last match
    // wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].toQString().startsWith(QLatin1String("na_letter_8.5x11in")))
            letter = static_cast<int>(i);
    // Has to stop the test when nothing was found: -1 cast to size_t would be a huge index into
    // the names.
    ASSERT_GE(letter, 0);
    CKvSystemMacPrinter::setPaper(QPrinter::Landscape, names[static_cast<size_t>(letter)]);
    QPageLayout layout = printer->getPrinter()->pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    // 8.5 inches at 72 points per inch make 612 points.
    EXPECT_NEAR(layout.pageSize().size(QPageSize::Point).width(), 612, 0.5);
    // Portrait A4 by index; -1 and an index past the papers change nothing.
    int a4 = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].toQString().startsWith(QLatin1String("iso_a4_210x297mm")))
            a4 = static_cast<int>(i);
    ASSERT_GE(a4, 0);
    // The index counts in the same order as the canonical media names, so the position found above
    // can be passed straight in.
    CKvSystemMacPrinter::setPaper(QPrinter::Portrait, a4);
    // pageLayout returns a copy, so it has to be fetched again after each change.
    layout = printer->getPrinter()->pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    // 210 mm is about 595.3 points, so rounding to whole points moves the width slightly. Half a
    // millimetre allows for that.
    EXPECT_NEAR(layout.pageSize().size(QPageSize::Millimeter).width(), 210, 0.5);
    CKvSystemMacPrinter::setPaper(QPrinter::Landscape, -1);
    // Both calls ask for Landscape with an index outside the list, so the orientation would give
    // away either of them taking effect.
    CKvSystemMacPrinter::setPaper(QPrinter::Landscape, static_cast<int>(names.size()) + 5);
    EXPECT_EQ(printer->getPrinter()->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(CKvSystemMacPrinter::GetPrinterID(printer->getPrinter()),
              QString::fromLatin1(KvCupsTestServer::fixtureQueue()));
}

TEST_F(CustomPropertiesDialogTest, ShowsNothingForAPrinterThatCupsDoesNotList)
{
    CKvSystemPrinter unknown(CKvString("Printer Nowhere"), kKvSystemPrinter, false,
                             CKvPlotterBase::PCXImportStatus::kPlatformList);
    // The dialog object exists even for an unlisted printer. It is Show that refuses, by returning
    // -1.
    ASSERT_NE(dynamic_cast<CKvPlCustomPropertiesDialogSystem*>(unknown.GetCustomPropertiesDialog()), nullptr);
    EXPECT_EQ(unknown.GetCustomPropertiesDialog()->Show(nullptr), -1);
    // A dialog built without a device must give the same answer and not follow the null pointer.
    CKvPlCustomPropertiesDialogSystem none(nullptr);
    EXPECT_EQ(none.Show(nullptr), -1);
}
