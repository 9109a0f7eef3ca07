// The print dialog's preview of the 20 000-entity benchmark drawing's layout (BenchDrawingWriter.h)
// through the preview handler, as the host's dialog asks for it:
// - BM_DialogPreviewResult: the time from a request to its final result on the application
//   thread, for the live paper preview of a 440 x 340 dialog picture (a 400 x 300 sheet) and
//   for a software preview of a 400 x 300 pixel sheet; "print_preview_ms" is the print
//   preview of the same page setup on the application thread (the plot command's run on a
//   preview engine, as bench_preview measures it) and "ratio" the one over the other.
// - BM_DialogPreviewStopLatency: the time from a new request to the end of the task it
//   stops, while that task draws a full-resolution sheet; "render_ms" is how long that
//   render takes when it is not stopped.
#include "BenchActiveDrawing.h"
#include "BenchPageSetup.h"
#include "BenchWorkFolder.h"

#include "KvCommandPlotBase.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotFactory.h"
#include "KvPlPreviewEngine.h"
#include "KvPlotMain.h"
#include "KvPreviewHandler.h"
#include "KvQtPrintSettings.h"
#include "KvRenderThreadBase.h"

#include "DbPlotSettingsValidator.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
const int kEntities = 20000;
using KvBench::workFile;

CKvDatabasePtr g_db;
QString g_path;

// The drawing's extents on the device's A3 sheet (the page setup of the other benchmarks),
// or on a pixel sheet of that size.
OdDbPlotSettingsPtr pageSetup(const wchar_t* device, double pixelWidth = 0.0, double pixelHeight = 0.0)
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = KvBench::a3PageSetup();
    validator->setPlotCfgName(settings.get(), device);
    if (pixelWidth > 0.0)
    {
        validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kPixels);
        validator->setPlotPaperSize(settings.get(), pixelWidth, pixelHeight);
        validator->setPlotPaperMargins(settings.get(), 0.0, 0.0, 0.0, 0.0);
    }
    settings->setShadePlotResLevel(OdDbPlotSettings::kCustom);
    settings->setShadePlotCustomDPI(100);
    return settings;
}

// The handler, a model of the page setup on the drawing, and the results as they arrive.
struct Dialog
{
    explicit Dialog(const OdDbPlotSettingsPtr& setup)
    {
        model.assign(static_cast<const OdDbPlotSettings&>(*setup));
        model.setDatabase(g_db.get());
        QObject::connect(&handler, &CKvPreviewHandler::on_preview_task_finished,
                         [this](CKvRenderThreadResult result)
                         {
                             if (result.status != CKvRenderThreadResult::Running)
                                 last = result;
                         });
    }

    // Processes events until the request's final result has come; false after a minute.
    bool waitFinal(int requestId)
    {
        QElapsedTimer timer;
        timer.start();
        while (last.requestId != requestId)
        {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    CKvQtPrintSettings model;
    CKvDlgPreviewThreadHandler handler;
    CKvPreviewParameters parameters;
    CKvRenderThreadResult last;
};

bool selectDevice(benchmark::State& state, const wchar_t* device)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !manager->getConfig(CKvString(device)))
    {
        state.SkipWithError("the device is not listed");
        return false;
    }
    manager->setCurrentConfig(CKvString(device));
    return true;
}

// The print preview of the page setup's layout on the application thread.
double printPreviewSeconds(const OdDbPlotSettingsPtr& setup, const OdDbObjectId& layout)
{
    CKvCommandContext context(g_db.get(), CKvString(g_path), CKvString(QFileInfo(g_path).fileName()));
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, false, CKvString(workFile("preview")));
    QElapsedTimer timer;
    timer.start();
    CKvCommandPlotBase::DoPlot(engine, &context, {setup}, {layout}, CKvString(), 1, true, 0, false, true, false,
                               false, nullptr, nullptr);
    const double seconds = timer.nsecsElapsed() * 1e-9;
    engine->destroy();
    return seconds;
}

// range(0): the preview type; range(1), range(2): the dialog's picture or the pixel sheet.
void BM_DialogPreviewResult(benchmark::State& state)
{
    const PreviewType type = PreviewType(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    const OdDbObjectId model = g_db->findLayoutNamed(OD_T("Model"));
    g_db->setCurrentLayout(model);
    const bool pixels = type == SoftwarePreview;
    const wchar_t* device = pixels ? L"PNG" : L"PDF";
    if (!selectDevice(state, device))
        return;
    const OdDbPlotSettingsPtr setup = pixels ? pageSetup(device, width, height) : pageSetup(device);
    Dialog dialog(setup);
    int request = 0;
    double seconds = 0.0, compare = 0.0;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        dialog.handler.beginRender(++request, dialog.model, dialog.parameters, QSize(width, height), type);
        if (!dialog.waitFinal(request) || dialog.last.image.isNull())
        {
            state.SkipWithError("no picture");
            break;
        }
        const double elapsed = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        // The sheet the live preview fits the drawing into is the live size; the print
        // preview of that sheet in pixels is the same work on the application thread.
        compare += printPreviewSeconds(pixels ? setup : pageSetup(L"PNG", width - 40, height - 40), model);
        GetPlotConfigManager()->setCurrentConfig(CKvString(device));
    }
    const double n = double(state.iterations());
    if (n > 0 && compare > 0)
    {
        state.counters["print_preview_ms"] = 1e3 * compare / n;
        state.counters["ratio"] = seconds / compare;
    }
    state.counters["width"] = dialog.last.image.width();
    state.counters["height"] = dialog.last.image.height();
}

// A new request while the task before it draws the sheet at full resolution.
void BM_DialogPreviewStopLatency(benchmark::State& state)
{
    const OdDbObjectId model = g_db->findLayoutNamed(OD_T("Model"));
    g_db->setCurrentLayout(model);
    if (!selectDevice(state, L"PDF"))
        return;
    Dialog dialog(pageSetup(L"PDF"));
    int request = 0;
    // One render that is not stopped, for scale.
    QElapsedTimer full;
    full.start();
    dialog.handler.beginRender(++request, dialog.model, dialog.parameters, QSize(), SoftwarePreview);
    if (!dialog.waitFinal(request))
    {
        state.SkipWithError("no picture");
        return;
    }
    const double renderSeconds = full.nsecsElapsed() * 1e-9;
    double requestSeconds = 0.0;
    for (auto _ : state)
    {
        dialog.handler.beginRender(++request, dialog.model, dialog.parameters, QSize(), SoftwarePreview);
        QSharedPointer<CKvPreviewTask> running = dialog.handler.currentTask();
        while (!running->isBusy() && !running->hasFinished())
            QThread::usleep(50);
        // Well into the drawing.
        QThread::usleep(unsigned(renderSeconds * 0.3e6));
        // The old task's end is seen from a thread of its own: the new request goes on with
        // its own work (the copy of the page setup) once the old task has ended.
        QElapsedTimer timer;
        std::atomic<qint64> ended{-1};
        timer.start();
        std::thread watch(
            [&]
            {
                while (running->isBusy())
                    std::this_thread::yield();
                ended = timer.nsecsElapsed();
            });
        dialog.handler.beginRender(++request, dialog.model, dialog.parameters, QSize(440, 340), EmptyPreview);
        const qint64 whole = timer.nsecsElapsed();
        watch.join();
        state.SetIterationTime(ended * 1e-9);
        requestSeconds += whole * 1e-9;
        if (running->isBusy() || !dialog.waitFinal(request))
        {
            state.SkipWithError("the stopped task did not end");
            break;
        }
    }
    state.counters["render_ms"] = 1e3 * renderSeconds;
    if (state.iterations() > 0)
        state.counters["request_ms"] = 1e3 * requestSeconds / double(state.iterations());
}
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_dialog_preview");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!KvBench::openActiveBenchDrawing(host, kEntities, g_path, g_db))
        return 1;
    benchmark::RegisterBenchmark("BM_DialogPreviewResult", BM_DialogPreviewResult)
        ->Args({1, 440, 340})
        ->Args({SoftwarePreview, 400, 300})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DialogPreviewStopLatency", BM_DialogPreviewStopLatency)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    // The preview thread ends before the module and the drawing go.
    CKvRenderThreadBase::deallocateRenderThreads();
    host.stopModule();
    host.setActiveDocument(nullptr);
    g_db.release();
    host.closeActiveDocument();
    return 0;
}
