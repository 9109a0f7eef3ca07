// The print preview of the 20 000-entity benchmark drawing's layout (BenchDrawingWriter.h)
// at a dialog's size (400 x 300 pixels) and at full screen (1920 x 1080), each beside the
// plot of the same layout to PNG at the same size. The preview runs the plot command's run
// on a preview engine, as the host's preview dialog does; the plot is the plot command to
// the PNG device, file included. The reported time is the preview's, "png_ms" the plot's and
// "ratio" the one over the other; "width" and "height" are the preview image's.
#include "BenchActiveDrawing.h"
#include "BenchPageSetup.h"
#include "BenchWorkFolder.h"

#include "KvCommandPlotBase.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotFactory.h"
#include "KvPlPreviewEngine.h"
#include "KvPlotMain.h"
#include "KvPreviewPlotter.h"

#include "DbPlotSettingsValidator.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

#include <benchmark/benchmark.h>

namespace
{
const int kEntities = 20000;
using KvBench::workFile;

CKvDatabasePtr g_db;
QString g_path;

// The PNG device's paper of that many pixels, the drawing's extents fitted and centred.
OdDbPlotSettingsPtr pixelPageSetup(double width, double height)
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = KvBench::a3PageSetup();
    validator->setPlotCfgName(settings.get(), OD_T("PNG"), OD_T("VGA_(640.00_x_480.00_Pixels)"));
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kPixels);
    validator->setPlotPaperSize(settings.get(), width, height);
    validator->setPlotPaperMargins(settings.get(), 0.0, 0.0, 0.0, 0.0);
    return settings;
}

void BM_PreviewBesidePngPlot(benchmark::State& state)
{
    const double width = double(state.range(0));
    const double height = double(state.range(1));
    const OdDbObjectId model = g_db->findLayoutNamed(OD_T("Model"));
    g_db->setCurrentLayout(model);
    OdDbPlotSettingsPtr setup = pixelPageSetup(width, height);
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !manager->getConfig(CKvString(L"PNG")))
    {
        state.SkipWithError("the PNG device is not listed");
        return;
    }
    manager->setCurrentConfig(CKvString(L"PNG"));
    CKvCommandContext context(g_db.get(), CKvString(g_path), CKvString(QFileInfo(g_path).fileName()));
    const QString base = workFile(QString("plot-%1x%2").arg(width).arg(height));

    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPreviewEngine(engine, 1, false, CKvString(base));
    CKvPlPreviewEngine* preview = static_cast<CKvPlPreviewEngine*>(engine);
    double previewSeconds = 0.0, plotSeconds = 0.0;
    QSize previewSize;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        const int previewed =
            CKvCommandPlotBase::DoPlot(engine, &context, {setup}, {model}, CKvString(base), 1, true, 0, false,
                                       true, false, false, nullptr, nullptr);
        const double seconds = timer.nsecsElapsed() * 1e-9;
        if (previewed != CKvCommandPlotBase::kSuccess)
        {
            state.SkipWithError("the preview failed");
            break;
        }
        state.SetIterationTime(seconds);
        previewSeconds += seconds;
        previewSize = preview->GetPreviewPlotter()->GetImage()->size();

        timer.restart();
        const int plotted = CKvCommandPlotBase::DoPlot(&context, setup.get(), model, CKvString(base), 1,
                                                       false, 0, false, true, false, nullptr, nullptr);
        plotSeconds += timer.nsecsElapsed() * 1e-9;
        if (plotted != CKvCommandPlotBase::kSuccess)
        {
            state.SkipWithError("the plot to PNG failed");
            break;
        }
    }
    engine->destroy();
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && plotSeconds > 0)
    {
        state.counters["png_ms"] = 1e3 * plotSeconds / n;
        state.counters["ratio"] = previewSeconds / plotSeconds;
    }
    state.counters["width"] = previewSize.width();
    state.counters["height"] = previewSize.height();
    const QImage png(base + ".png");
    state.counters["png_width"] = png.width();
    state.counters["png_height"] = png.height();
}
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_preview");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!KvBench::openActiveBenchDrawing(host, kEntities, g_path, g_db))
        return 1;
    benchmark::RegisterBenchmark("BM_PreviewBesidePngPlot", BM_PreviewBesidePngPlot)
        ->Args({400, 300})
        ->Args({1920, 1080})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    host.stopModule();
    host.setActiveDocument(nullptr);
    g_db.release();
    host.closeActiveDocument();
    return 0;
}
