// The road from a drawing file to a slide: the benchmark drawings (BenchDrawingWriter.h) of
// 20 000 and 200 000 entities loaded (CKvDatabase::LoadFile) and their model layout plotted
// to a slide (CKvExport::Export), each reported per entity. The baseline writes as many
// slide records as the plot wrote straight to a file, so the ratio shows what drawing costs
// beyond writing.
#include "BenchDrawingWriter.h"

#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvPlotMain.h"
#include "KvSlideWriter.h"

#include "DbLayout.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace
{
// The folder is made at the first call and deleted with its contents when the process ends
// normally. All the benchmarks share it, which is how one finds the slide another left.
QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// One drawing per size, written once for the process.
const std::string& drawing(int entities)
{
    // The returned reference stays good when further sizes are added, because std::map does not
    // move its elements.
    static std::map<int, std::string> paths;
    auto it = paths.find(entities);
    if (it == paths.end())
    {
        const std::string path =
            QDir(workFolder().path()).filePath(QString("bench-%1.dxf").arg(entities)).toStdString();
        // The path enters the map only after a successful write, so a size that failed is tried
        // again at the next call.
        if (!KvBench::writeBenchDrawing(path, entities))
            throw std::runtime_error("cannot write " + path);
        it = paths.emplace(entities, path).first;
    }
    return it->second;
}

// An A3 landscape sheet at 100 DPI (1654 by 1169 pixels), the drawing's extents fitted.
OdDbPlotSettingsPtr pageSetup()
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    // At 100 DPI, 420 mm gives 420 / 25.4 * 100 = 1653.5 pixels and 297 mm gives 1169.3, hence the
    // 1654 by 1169 that the baseline writes in its header.
    validator->setPlotPaperSize(settings.get(), 420.0, 297.0);
    validator->setPlotPaperMargins(settings.get(), 5.0, 5.0, 5.0, 5.0);
    validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
    validator->setUseStandardScale(settings.get(), true);
    validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
    validator->setPlotCentered(settings.get(), true);
    return settings;
}

// BM_PlotToSlide writes to this path and BM_SlideRecordsOnly reads the size from it, so both must
// build the name here.
QString slidePath(int entities)
{
    return QDir(workFolder().path()).filePath(QString("bench-%1.sld").arg(entities));
}

void perEntity(benchmark::State& state)
{
    // The rate is entities times iterations over the time, and the inversion turns it into seconds
    // per entity: 20 000 entities in 10 iterations taking 2 s give 100 000 per second, reported as
    // 10 microseconds.
    state.counters["per_entity"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadDrawing(benchmark::State& state)
{
    const std::string& path = drawing(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CKvDatabasePtr db = CKvHostProgram::loadDrawing(CKvString(path.c_str()));
        benchmark::DoNotOptimize(db.get());
        // The drawing is released while the clock is stopped; left to the end of the scope, its
        // destruction would count as loading.
        state.PauseTiming();
        db.release();
        state.ResumeTiming();
    }
    perEntity(state);
}

void BM_PlotToSlide(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    CKvDatabasePtr db = CKvHostProgram::loadDrawing(CKvString(drawing(entities).c_str()));
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    db->setCurrentLayout(model);
    const OdDbPlotSettingsPtr settings = pageSetup();
    const QString out = slidePath(entities);
    for (auto _ : state)
    {
        // The drawing is loaded once outside the loop, while the job is built anew and timed with
        // each export. Every iteration writes the same path, so slide_bytes is the size of one
        // slide.
        CKvExportSettings job(model, settings.get(), CKvString(out), false, nullptr);
        job.SetDPI(100.0, 100.0);
        job.AimLayoutView();
        if (!CKvExport::Export(CKvExport::kSLD, job))
            state.SkipWithError("the slide was not written");
    }
    perEntity(state);
    state.counters["slide_bytes"] = static_cast<double>(QFileInfo(out).size());
}

// As many bytes of vector records as the plot wrote, straight to a file.
void BM_SlideRecordsOnly(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    // QFileInfo gives 0 for a file that does not exist, so a run filtered to this benchmark alone
    // ends in the error below.
    const qint64 bytes = QFileInfo(slidePath(entities)).size();
    if (bytes <= 0)
    {
        state.SkipWithError("run BM_PlotToSlide first");
        return;
    }
    // Takes 33 bytes off and counts 8 for each vector, dropping any remainder: a slide of 80 033
    // bytes gives 10 000 vectors.
    const qint64 vectors = (bytes - 33) / 8;
    const QString out = QDir(workFolder().path()).filePath("records-only.sld");
    for (auto _ : state)
    {
        // The file is declared before the writer that points to it and so outlives it. Its
        // closing, with the last flush, falls inside the timed iteration.
        QFile file(out);
        file.open(QIODevice::WriteOnly);
        CKvSlideWriter writer(&file);
        writer.writeHeader(1654, 1169);
        writer.writeColor(7);
        // The remainders keep both ends inside the 1654 by 1169 picture however many vectors there
        // are: i = 1550 runs from (1550, 450) to (50, 550).
        for (qint64 i = 0; i < vectors; ++i)
            writer.writeVector(static_cast<int>(i % 1600), static_cast<int>(i % 1100),
                               static_cast<int>(i % 1500), static_cast<int>(i % 1000));
        writer.writeEnd();
    }
    perEntity(state);
}

BENCHMARK(BM_LoadDrawing)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotToSlide)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered, so this one has to stay after BM_PlotToSlide
// and use the same sizes.
BENCHMARK(BM_SlideRecordsOnly)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_slide_plot");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Started only once the arguments are accepted, so the early return above leaves no module to
    // stop.
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    host.stopModule();
    return 0;
}
