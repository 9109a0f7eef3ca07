// The DWF and DWFx roads and the DWF export module behind them, checked with unzip and
// libgxps's xpstopng.
#include "KvExport.h"
#include "KvExportDwfParams.h"
#include "KvExportSLDDevice.h"
#include "KvExportSettings.h"
#include "KvLayoutState.h"
#include "LayoutManagerTestSupport.h"

#include "DbLayout.h"
#include "KvDatabase.h"
#include "KvKernelTestSupport.h"
#include "OdTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
struct Output
{
    int exitCode = -1;
    QString text;
};

Output run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    Output output;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
    {
        output.exitCode = process.exitCode();
        output.text = QString::fromUtf8(process.readAllStandardOutput());
    }
    return output;
}

OdDbPlotSettingsPtr pageSetupOf(const OdDbObjectId& layoutId)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(OdDbLayout::cast(layoutId.openObject(OdDb::kForRead)).get());
    return settings;
}

class DwfExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        db->LoadFile(KV_SAMPLE_PLAN);
        model = db->findLayoutNamed(L"Model");
        sheet = db->findLayoutNamed(L"Plan");
    }
    void TearDown() override
    {
        OdTestSupport::setModuleUnavailable("TD_Dwf7Export", false);
        KvKernelTest::resetHost();
    }
    QTemporaryDir dir;
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbObjectId model, sheet;
};
} // namespace

TEST_F(DwfExportTest, TheSheetAsDwfxIsAnXpsPackageThatXpstopngRenders)
{
    const QString path = dir.filePath("plan.dwfx");
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(path), true, nullptr);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kDWFx, job));
    EXPECT_TRUE(KvKernelTest::messages().empty());
    EXPECT_EQ(run("unzip", {"-t", path}).exitCode, 0);
    ASSERT_EQ(run("xpstopng", {"-r", "20", path, dir.filePath("page")}).exitCode, 0);
    const QImage page(dir.filePath("page-1.png"));
    ASSERT_FALSE(page.isNull());
    // A3 landscape at 20 DPI, with the sheet's drawing on it.
    EXPECT_NEAR(page.width(), 420 / 25.4 * 20, 2);
    EXPECT_NEAR(page.height(), 297 / 25.4 * 20, 2);
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(inked, 500);
}

// The road exports the job's layouts, not the drawing's current one.
TEST_F(DwfExportTest, TheDwfPackageHoldsAManifestAndASectionPerLayoutOfTheJob)
{
    const QString path = dir.filePath("plan.dwf");
    OdArray<OdDbObjectId> ids;
    ids.push_back(sheet);
    ids.push_back(model);
    OdArray<OdDbPlotSettingsPtr> pageSetups;
    pageSetups.push_back(pageSetupOf(sheet));
    pageSetups.push_back(pageSetupOf(model));
    db->setCurrentLayout(model);
    CKvExportSettings job(sheet, pageSetups[0].get(), CKvString(path), true, nullptr);
    job.SetLayoutIdArray(ids);
    job.SetPlotSettingsArray(pageSetups);
    ASSERT_TRUE(CKvExport::Export(CKvExport::kDWF, job));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(12), QByteArray("(DWF V06.00)"));
    // The format's header comes before the zip, which unzip reads past with a warning.
    const Output test = run("unzip", {"-t", path});
    EXPECT_TRUE(test.text.contains("No errors detected")) << test.text.toStdString();
    const QString manifest = run("unzip", {"-p", path, "manifest.xml"}).text;
    EXPECT_TRUE(manifest.contains("xmlns:dwf=\"DWF-Manifest:6.0\"")) << manifest.toStdString();
    EXPECT_TRUE(manifest.contains("title=\"Plan\""));
    EXPECT_TRUE(manifest.contains("title=\"Model\""));
    EXPECT_EQ(db->currentLayoutId(), model);
}

TEST_F(DwfExportTest, AFailedExportIsReportedAndKeepsAFileThatWasThere)
{
    OdTestSupport::setModuleUnavailable("TD_Dwf7Export", true);
    const QString path = dir.filePath("kept.dwfx");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's file");
    }
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(path), true, nullptr);
    for (CKvExport::_ExportFormat format : {CKvExport::kDWF, CKvExport::kDWFx})
        EXPECT_FALSE(CKvExport::Export(format, job));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.dwfx"});
    const auto messages = KvKernelTest::messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.toQString(), "DWF error");
    EXPECT_EQ(messages[0].text.toQString(), "Error (10000): DWF export module cannot be loaded.");
}

TEST_F(DwfExportTest, TheBlockTakesTheDisplaysColoursAndItsFlagBytesWhereTheModuleReadsThem)
{
    using TD_DWF_EXPORT::DwExportParams;
    // The six flag bytes after the palette, then three more: the third says "no layers".
    const size_t flags = offsetof(DwExportParams, pPalette) + sizeof(const OdUInt32*);
    const size_t bytes[] = {offsetof(DwExportParams, bExportInvisibleText), offsetof(DwExportParams, bSkipNamedView),
                            offsetof(DwExportParams, bSkipLayerInfo), offsetof(DwExportParams, bInkedArea),
                            offsetof(DwExportParams, bColorMapOptimize), offsetof(DwExportParams, bEmbedAllFonts),
                            offsetof(DwExportParams, bForceInitialViewToExtents), offsetof(DwExportParams, bGeomOptimize),
                            offsetof(DwExportParams, bSeparateLayers)};
    for (size_t i = 0; i < sizeof(bytes) / sizeof(bytes[0]); ++i)
        EXPECT_EQ(bytes[i], flags + i) << "flag byte " << i + 1;

    // A display device of the drawing's document with a background of its own.
    CKvExportSLDDevice display;
    display.SetBackground(0x00203040u);
    KvKernelTest::setActiveDocument(db.get());
    KvKernelTest::setDisplayDevice(&display);
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(dir.filePath("x.dwf")), true, nullptr);
    struct Row
    {
        CKvExport::_ExportFormat format;
        OdUInt32 blockFormat, version;
    };
    const Row rows[] = {{CKvExport::kDWF, TD_DWF_EXPORT::DW_UNCOMPRESSED_BINARY, TD_DWF_EXPORT::nDwf_v60},
                        {CKvExport::kDWFx, TD_DWF_EXPORT::DW_XPS, TD_DWF_EXPORT::nDwf_v602}};
    for (const Row& row : rows)
    {
        DwExportParams block;
        KvExportDwf::SetParameters(block, job, row.format, L"out");
        EXPECT_EQ(block.format, row.blockFormat);
        EXPECT_EQ(block.version, row.version);
        EXPECT_EQ(block.background, 0x00203040u);
        EXPECT_EQ(block.pPalette, display.GetPalette());
        EXPECT_EQ(block.bSkipLayerInfo, 1); // the host keeps no layer information
        EXPECT_EQ(block.bColorMapOptimize, 0);
        EXPECT_EQ(block.bEmbedAllFonts, 0);
        EXPECT_EQ(block.sDwfFileName, OdString(L"out"));
    }
    // Without a display the module's own colours stay.
    KvKernelTest::setDisplayDevice(nullptr);
    DwExportParams block;
    KvExportDwf::SetParameters(block, job, CKvExport::kDWF, L"out");
    EXPECT_EQ(block.background, DwExportParams().background);
    EXPECT_EQ(block.pPalette, nullptr);
}

TEST_F(DwfExportTest, TheModuleIsLoadedQuietlyAndRunsWhileTheLayoutReactorsAreOff)
{
    // The layout state around the export switches the host's layout reactors off and on again.
    const QString path = dir.filePath("state.dwf");
    const OdDbPlotSettingsPtr settings = pageSetupOf(sheet);
    CKvExportSettings job(sheet, settings.get(), CKvString(path), true, nullptr);
    OdTestSupport::clearLayoutReactorSwitches();
    OdTestSupport::startJournal();
    ASSERT_TRUE(CKvExport::Export(CKvExport::kDWF, job));
    OdTestSupport::stopJournal();
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
    EXPECT_EQ(CKvLayoutState::activeStates(), 0);
    const std::vector<std::string> journal = OdTestSupport::journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "loadModule TD_Dwf7Export silent"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "loadModule TD_Dwf7Export shown"), journal.end());
}
