// Previews of real drawings through the plot command's print-preview road: the picture
// matches the plot of the same page setup to PNG, the engine saves the page it has just
// drawn, and a raised stop flag ends a render within one more entity, with GDI and with GL
// contexts.

#include "../export/ExportReaders.h"
#include "../common/PreviewPictures.h"
#include "../plot/PlotRunFixture.h"

#include "KvCommandPlotBase.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotFactory.h"
#include "KvPlPreviewEngine.h"
#include "KvPreviewPlotter.h"
#include "KvStoppablePreviewBitmapDevice.h"
#include "KvStoppablePreviewPlotter.h"

#include "KvExportHostTestSupport.h"
#include "KvGLCommonTestSupport.h"
#include "KvPreviewHostTestSupport.h"

#include "DbPlotSettingsValidator.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using KvExportTest::identify;
using namespace KvPreviewPictures;

// The host's preview dialog: it draws the preview through the plot command's run on the
// engine, keeps the picture and ends the preview as cancelled.
class DrawingDialog : public CKvPreviewDialog
{
public:
    int ShowPreview(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters) override
    {
        runResult = CKvCommandPlotBase::DoPlot(engine, context, parameters.plotSettings, parameters.layoutIds,
                                               engine->fileName(), 1, true, 0, false, parameters.clipping,
                                               false, false, nullptr, nullptr);
        image = *engine->GetPreviewPlotter()->GetImage();
        return 2;
    }
    CKvCommandContext* context = nullptr;
    int runResult = 0;
    QImage image;
};

} // namespace

// One render of the page setup's layout on the plotter, in the order of the plot engine's
// document step; the BeginDocument result.
int renderOn(CKvPreviewPlotter& plotter, const OdDbObjectId& layoutId, const OdDbPlotSettingsPtr& setup)
{
    CKvExportSettings job(layoutId, setup.get(), CKvString(), true, nullptr);
    CKvExportSettings::Paper paper;
    DPI dpi;
    plotter.AdjustPaper(job.GetPaper(), setup->plotRotation(), CKvString(setup->getCanonicalMediaName()),
                        setup->shadePlotResLevel(), DPI(), paper, dpi);
    job.SetDPI(dpi);
    job.SetPaper(paper);
    plotter.SetExportSettings(&job);
    const int result = plotter.BeginDocument(job, CKvString(), 1, false, CKvString());
    plotter.SetExportSettings(nullptr);
    plotter.EndDocument();
    return result;
}

class PreviewRenderTest : public KvPlotTest::PlotRunTest
{
protected:
    void TearDown() override
    {
        CKvPlPreviewEngine::SetPreviewDialog(nullptr);
        PlotRunTest::TearDown();
    }

    // The print preview of the layout on the device (made current, as the print dialog
    // does), saved under the name; the dialog keeps the picture.
    int preview(const OdDbPlotSettingsPtr& setup, const OdDbObjectId& layoutId, const wchar_t* device,
                const QString& fileName)
    {
        manager->setCurrentConfig(device);
        dialog.context = context.get();
        CKvPlPreviewEngine::SetPreviewDialog(&dialog);
        return CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layoutId, CKvString(fileName), 1, true,
                                          0, false, true, false, &endCode, nullptr);
    }

    // The plot of the layout with the page setup on the PNG device.
    QImage plotToPng(const OdDbPlotSettingsPtr& setup, const OdDbObjectId& layoutId, const QString& base)
    {
        OdDbPlotSettingsPtr png = OdDbPlotSettings::createObject();
        png->copyFrom(setup.get());
        OdDbPlotSettingsValidator2::createObject()->setPlotCfgName(png.get(), L"PNG");
        manager->setCurrentConfig(L"PNG");
        EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), png.get(), layoutId, CKvString(base), 1, false, 0,
                                             false, true, false, nullptr, nullptr),
                  CKvCommandPlotBase::kSuccess);
        EXPECT_TRUE(identify(base + ".png").startsWith("PNG "));
        return QImage(base + ".png");
    }

    DrawingDialog dialog;
    int endCode = 0;
    QTemporaryDir dir;
};

TEST_F(PreviewRenderTest, APreviewShowsTheGeometryOfThePlotToPng)
{
    ASSERT_TRUE(dir.isValid());
    struct Row
    {
        const char* drawing;
        const wchar_t* layout;
        const wchar_t* device;
    };
    const std::string ezdxf = std::string(KV_TEST_DRAWINGS_DIR) + "/entity-kinds.dxf";
    const Row rows[] = {
        {KV_SAMPLE_PLAN, L"Plan", L"PDF"},
        {KV_SAMPLE_PLAN, L"Plan", L"Recorder File"},
        {ezdxf.c_str(), L"Model", L"PDF"},
    };
    // Pages of a few hundred pixels a side keep the test quick.
    for (const wchar_t* device : {L"PDF", L"PNG", L"Recorder File"})
        manager->GetPlotDevice(device)->GetCustomProperties()->SetDPI(50);
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.drawing) + " on " + KvTest::narrow(CKvString(row.device)));
        db = CKvDatabase::createObject();
        context.reset(new CKvCommandContext(db.get(), L"/work/plan.rev.dwg", L"plan.rev"));
        context->setUserIO(&userIO);
        db->LoadFile(row.drawing);
        const OdDbObjectId layoutId = db->findLayoutNamed(row.layout);
        ASSERT_FALSE(layoutId.isNull());
        const OdDbPlotSettingsPtr setup = pageSetupOf(layoutId, row.device);
        const QString name = dir.filePath(QString("preview%1").arg(++n));

        EXPECT_EQ(preview(setup, layoutId, row.device, name), CKvCommandPlotBase::kCancelled);
        EXPECT_EQ(dialog.runResult, CKvCommandPlotBase::kSuccess);
        EXPECT_EQ(endCode, 2);
        ASSERT_FALSE(dialog.image.isNull());
        // The saved page is the page just drawn.
        EXPECT_TRUE(identify(name + ".png").startsWith("PNG "));
        EXPECT_EQ(QImage(name + ".png").convertToFormat(QImage::Format_RGB32), dialog.image);

        const QImage plot = plotToPng(setup, layoutId, dir.filePath(QString("plot%1").arg(n)));
        ASSERT_FALSE(plot.isNull());
        // The same sheet proportions, the same drawing on it.
        EXPECT_NEAR(double(dialog.image.width()) / dialog.image.height(),
                    double(plot.width()) / plot.height(), 0.01);
        EXPECT_GT(inked(dialog.image), 0.002);
        EXPECT_LT(differingCells(dialog.image, plot), 0.005);
        // The same drawing moved by a twentieth of the sheet is told apart.
        QImage moved(dialog.image.size(), QImage::Format_RGB32);
        moved.fill(Qt::white);
        QPainter(&moved).drawImage(QPoint(dialog.image.width() / 20, dialog.image.height() / 20),
                                   dialog.image);
        EXPECT_GT(differingCells(moved, plot), 0.02);
    }
}

TEST_F(PreviewRenderTest, TheEngineSavesThePageJustDrawnUnderItsOwnName)
{
    ASSERT_TRUE(dir.isValid());
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    const OdDbObjectId model = db->findLayoutNamed(L"Model");
    const QString name = dir.filePath("a.png");
    const QString saved = dir.filePath("a_preview.png");

    // One engine, two documents on the PNG device: each file is that document's page, and
    // the name does not grow.
    manager->setCurrentConfig(L"PNG");
    manager->GetPlotDevice(L"PNG")->GetCustomProperties()->SetDPI(50);
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, true, CKvString(name));
    CKvPlPreviewEngine* previewEngine = static_cast<CKvPlPreviewEngine*>(engine);
    EXPECT_TRUE(previewEngine->isPlotAllowed());
    EXPECT_EQ(previewEngine->getPlotType(), CKvPlPlotReactor::kPreview);
    QImage pages[2];
    const OdDbObjectId layouts[2] = {plan, model};
    for (int i = 0; i < 2; ++i)
    {
        const OdDbPlotSettingsPtr setup = pageSetupOf(layouts[i], L"PNG");
        EXPECT_EQ(CKvCommandPlotBase::DoPlot(engine, context.get(), {setup}, {layouts[i]}, CKvString(name), 1,
                                             true, 0, false, true, false, false, nullptr, nullptr),
                  CKvCommandPlotBase::kSuccess);
        pages[i] = *previewEngine->GetPreviewPlotter()->GetImage();
        ASSERT_TRUE(QFileInfo::exists(saved));
        EXPECT_EQ(QImage(saved).convertToFormat(QImage::Format_RGB32), pages[i]) << i;
    }
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_preview_preview.png")));
    engine->destroy();

    // Without the save flag no file is written.
    CKvPlPlotFactory::createPreviewEngine(engine, 0, false, CKvString(dir.filePath("b.png")));
    EXPECT_FALSE(static_cast<CKvPlPreviewEngine*>(engine)->isPlotAllowed());
    EXPECT_EQ(engine->endPage(), 0);
    engine->destroy();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b_preview.png")));
}

// The engine was made while another device was current: the preview imitates the device
// that the job validates to, and nothing is plotted on either.
TEST_F(PreviewRenderTest, APreviewImitatesTheDeviceTheJobValidatesTo)
{
    ASSERT_TRUE(dir.isValid());
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    manager->GetPlotDevice(L"PDF")->GetCustomProperties()->SetDPI(50);
    manager->setCurrentConfig(L"Recorder File");
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, false, CKvString());
    CKvPreviewPlotter* plotter = static_cast<CKvPlPreviewEngine*>(engine)->GetPreviewPlotter();
    EXPECT_EQ(plotter->GetCompatiblePlotDevice(), device(L"Recorder File"));
    const QString name = dir.filePath("sheet");
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(engine, context.get(), {pageSetupOf(plan, L"PDF")}, {plan},
                                         CKvString(name), 1, true, 0, false, true, false, false, nullptr,
                                         nullptr),
              CKvCommandPlotBase::kSuccess);
    EXPECT_EQ(plotter->GetCompatiblePlotDevice(), manager->GetPlotDevice(L"PDF"));
    EXPECT_EQ(plotter->GetImage()->size(), QSize(413, 292));
    engine->destroy();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PreviewRenderTest, APageNotDrawnLeavesAnEarlierFileWhole)
{
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("kept.png");
    QImage earlier(8, 8, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    ASSERT_TRUE(earlier.save(name));
    manager->setCurrentConfig(L"PDF");
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, true, CKvString(name));
    // A page ended before any document drew one: there is nothing to save.
    EXPECT_EQ(engine->endPage(), 0);
    engine->destroy();
    EXPECT_EQ(QImage(name).convertToFormat(QImage::Format_RGB32), earlier);
}

// A page that cannot be written whole (the process may write no file above 2 000 bytes
// meanwhile) leaves the file that was there as it was, and no temporary file beside it.
TEST_F(PreviewRenderTest, AFailedWriteLeavesAnEarlierFileWhole)
{
    ASSERT_TRUE(dir.isValid());
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    const QString name = dir.filePath("kept.png");
    QImage earlier(8, 8, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    ASSERT_TRUE(earlier.save(name));
    ASSERT_LT(QFileInfo(name).size(), 2000);
    manager->setCurrentConfig(L"PDF");
    manager->GetPlotDevice(L"PDF")->GetCustomProperties()->SetDPI(50);
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, true, CKvString(name));

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result =
        CKvCommandPlotBase::DoPlot(engine, context.get(), {pageSetupOf(plan, L"PDF")}, {plan},
                                   CKvString(name), 1, true, 0, false, true, false, false, nullptr, nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result, CKvCommandPlotBase::kSuccess);
    const QImage page = *static_cast<CKvPlPreviewEngine*>(engine)->GetPreviewPlotter()->GetImage();
    engine->destroy();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(QImage(name).convertToFormat(QImage::Format_RGB32), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

TEST_F(PreviewRenderTest, ShowPreviewDialogWithoutADialogAnswersMinusOne)
{
    CKvPreviewParameters parameters;
    EXPECT_EQ(CKvPlPreviewEngine::ShowPreviewDialog(nullptr, parameters), -1);
    KVPL_PREVIEWENDPLOT record;
    record.code = 7;
    parameters.endPlot = &record;
    EXPECT_EQ(CKvPlPreviewEngine::ShowPreviewDialog(nullptr, parameters), -1);
    EXPECT_EQ(record.code, -1);
}

// A stop raised while the page is drawn: the drawing polls its progressor at its first
// entity (the gate holds it there), the stop is raised, and the next entity ends it. A
// render that goes on would poll again 256 entities later.
TEST_F(PreviewRenderTest, AStopRaisedWhileDrawingEndsTheRenderAtTheNextEntity)
{
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PNG");
    KvKernelTest::setGLPrintContextVetoed(false);
    struct Row
    {
        const char* name;
        bool hardwareAcceleration; // GL contexts
    };
    const Row rows[] = {{"GDI", false}, {"GL", true}};
    for (const Row& row : rows)
    {
        for (const bool stopIt : {true, false})
        {
            SCOPED_TRACE(std::string(row.name) + (stopIt ? " stopped" : " not stopped"));
            std::atomic<bool> stop{false};
            CKvStoppablePreviewPlotter plotter(manager->GetPlotDevice(L"PNG"), &stop, 0.25,
                                               row.hardwareAcceleration);
            GateProgressor gate;
            plotter.SetProgressor(&gate);
            int result = -1;
            std::thread render([&]() { result = renderOn(plotter, plan, setup); });
            EXPECT_TRUE(gate.waitReached());
            if (stopIt)
                stop = true;
            gate.release();
            render.join();
            EXPECT_EQ(result, 0);
            EXPECT_EQ(plotter.WasStopped(), stopIt);
            if (stopIt)
                EXPECT_EQ(gate.polls(), 1);
            else
                EXPECT_GT(gate.polls(), 1);
            EXPECT_FALSE(plotter.GetImage()->isNull());
        }
    }
}

// The host's preview debug flag writes the view's facts into the page's top right corner.
TEST_F(PreviewRenderTest, TheDebugFlagDrawsTheViewFactsOnThePage)
{
    db->LoadFile(KV_SAMPLE_PLAN);
    const OdDbObjectId plan = db->findLayoutNamed(L"Plan");
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PNG");
    QImage pages[2];
    for (int flagged = 0; flagged < 2; ++flagged)
    {
        KvKernelTest::setPreviewFlags(flagged ? 0x80 : 0);
        CKvPreviewPlotter plotter(manager->GetPlotDevice(L"PNG"), 1.0, 0.25);
        EXPECT_EQ(renderOn(plotter, plan, setup), 0);
        pages[flagged] = *plotter.GetImage();
    }
    KvKernelTest::resetPreviewHostSettings();
    ASSERT_EQ(pages[0].size(), pages[1].size());
    const QRect topRight(pages[0].width() * 3 / 4, 0, pages[0].width() / 4, pages[0].height() / 10);
    const QRect bottomLeft(0, pages[0].height() * 9 / 10, pages[0].width() / 4, pages[0].height() / 10);
    EXPECT_NE(pages[0].copy(topRight), pages[1].copy(topRight));
    EXPECT_EQ(pages[0].copy(bottomLeft), pages[1].copy(bottomLeft));
}

TEST_F(PreviewRenderTest, TheStoppableDeviceChoosesGlOrGdi)
{
    struct Row
    {
        const char* name;
        OdInt16 renderingSetting;
        bool testMode, unfitDriver, hardwareAcceleration, vetoed;
        int level;
        bool gl;
    };
    const Row rows[] = {
        {"hardware acceleration: GL below level 3", 0, false, false, true, false, 2, true},
        {"rendering setting 1: the base choice (GDI below level 3)", 1, false, false, true, false, 2, false},
        {"rendering setting 1: the base choice (GL from level 3)", 1, false, false, true, false, 3, true},
        {"test mode and an unfit driver: the base choice", 0, true, true, true, false, 2, false},
        {"an unfit driver outside test mode is not asked", 0, false, true, true, false, 2, true},
        {"no hardware acceleration: the base choice", 0, false, false, false, false, 2, false},
        {"the host vetoes GL", 0, false, false, true, true, 3, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        KvKernelTest::setRenderingSetting(row.renderingSetting);
        KvKernelTest::setATFMode(row.testMode);
        KvGLCommonTest::setUseQPainterRenderer(row.unfitDriver);
        KvKernelTest::setGLPrintContextVetoed(row.vetoed);
        std::atomic<bool> stop{true};
        std::atomic<bool>* stopField = &stop;
        bool hardwareAcceleration = row.hardwareAcceleration;
        bool previewHardwareAcceleration = false;
        double previewScale = 1.0;
        CKvPreviewPlotter plotter(manager->GetPlotDevice(L"PNG"), 1.0, 1.0);
        OdSmartPtr<CKvVectorizeDevice> device(new CKvStoppablePreviewBitmapDevice(
            stopField, hardwareAcceleration, &plotter, previewScale, previewHardwareAcceleration));
        CKvViewDrawContext* context = device->CreateDrawContext(0, nullptr, row.level);
        ASSERT_NE(context, nullptr);
        if (row.gl)
        {
            ASSERT_NE(dynamic_cast<CKvStoppabbleGLPrintContext*>(context), nullptr);
            EXPECT_TRUE(dynamic_cast<CKvStoppabbleGLPrintContext*>(context)->CheckRegenAbort());
        }
        else
        {
            // Every GDI context of the device carries the stop flag: raised before the
            // render, the first check reports it.
            CKvCancelGDIFullScreenContext* gdi = dynamic_cast<CKvCancelGDIFullScreenContext*>(context);
            ASSERT_NE(gdi, nullptr);
            EXPECT_TRUE(static_cast<CKvRegenAbortController*>(gdi)->CheckRegenAbort());
        }
        EXPECT_FALSE(context->GetHardwareAcceleration());
        device->DestroyDrawContext(context);
    }
    KvKernelTest::resetPreviewHostSettings();
    KvGLCommonTest::setUseQPainterRenderer(false);
}
