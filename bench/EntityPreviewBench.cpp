// The drag preview of 1 000, 10 000 and 100 000 entities of the benchmark drawings
// (BenchDrawingWriter.h), from the request (Init, Update, Start) to the ready picture on
// four render threads, against plotting the same entities through the same view to a PNG
// file of the same size with the render layer's painter context on one thread.
#include "BenchDrawingWriter.h"
#include "DragFixture.h"

#include "KvEntityPreviewImpl.h"
#include "KvPlotMain.h"

#include "KvDatabase.h"
#include "KvHostProgram.h"
#include "KvWorkerThreads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace
{
const int kWidth = 1024;
const int kHeight = 768;

// The drawings and the plotted file, removed at exit.
const QTemporaryDir g_files;

// A benchmark drawing of that many entities, its entities and a view framing them.
struct Drawing
{
    CKvDatabasePtr db;
    KvDrag::IdArray ids;
    CKvViewImplPtr view;

    explicit Drawing(int entities)
    {
        const std::string path =
            QDir(g_files.path()).filePath(QString("bench-%1.dxf").arg(entities)).toStdString();
        if (!KvBench::writeBenchDrawing(path, entities))
            throw std::runtime_error("cannot write " + path);
        db = CKvHostProgram::loadDrawing(CKvString(path.c_str()));
        ids = KvDrag::layerEntities(db.get(), OdString());
        const double side = KvBench::benchDrawingSize(entities);
        view = KvDrag::planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(side, side, 0)), kWidth,
                                kHeight);
    }
};

Drawing& drawing(int entities)
{
    static std::map<int, std::unique_ptr<Drawing>> drawings;
    std::unique_ptr<Drawing>& d = drawings[entities];
    if (!d)
        d.reset(new Drawing(entities));
    return *d;
}

void BM_DragPreviewReady(benchmark::State& state)
{
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    CKvEntityPreviewPtr preview = CKvEntityPreview::Factories().front()->CreatePreview();
    const CKvEntityDraggingPreviewModifier move =
        CKvEntityDraggingPreviewModifier::Displacement(OdGeVector3d(d.view->fieldWidth() / 20, 0, 0));
    CKvEntityPreviewImpl* impl = static_cast<CKvEntityPreviewImpl*>(preview.get());
    double renderedMs = 0;
    for (auto _ : state)
    {
        QElapsedTimer clock;
        clock.start();
        preview->Init(d.ids, move, nullptr, 1.0);
        preview->Update(d.view.get());
        preview->Start();
        // When the last chunk has been drawn: the rest is the composer's 50 ms throttle.
        KvDrag::waitUntil(
            [&]
            {
                for (const auto& task : impl->tasks())
                    if (!task->hasFinished())
                        return false;
                return true;
            },
            120000);
        renderedMs += clock.nsecsElapsed() / 1e6;
        if (!KvDrag::waitReady(*preview, 120000))
            state.SkipWithError("the preview did not become ready");
        benchmark::DoNotOptimize(preview->GetPreview().constBits());
    }
    preview->Stop();
    state.counters["chunks_drawn_ms"] = renderedMs / state.iterations();
    state.counters["render_threads"] = CKvEntityPreviewImpl::s_RenderWorkers.slotCount();
    state.counters["entities"] = d.ids.size();
}

void BM_PlotToPngOneThread(benchmark::State& state)
{
    Drawing& d = drawing(static_cast<int>(state.range(0)));
    const KvDrag::EntityArray entities = KvDrag::openAll(d.ids);
    const QString file = QDir(g_files.path()).filePath("plot.png");
    for (auto _ : state)
    {
        const QImage image = KvDrag::plotEntities(entities, d.view.get(), kWidth, kHeight);
        if (!image.save(file, "PNG"))
            state.SkipWithError("cannot write the PNG file");
    }
    state.counters["entities"] = d.ids.size();
}

BENCHMARK(BM_DragPreviewReady)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlotToPngOneThread)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_entity_preview");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Four render threads, as on a machine of eight or more.
    IKvWorkerThreads::setIdealThreadCountSource([] { return 8; });
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    host.stopModule();
    return 0;
}
