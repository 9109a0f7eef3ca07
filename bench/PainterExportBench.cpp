// The benchmark drawing of 20 000 entities (BenchDrawingWriter.h) exported to SVG and to
// PNG through the library (CKvExport::Export), side by side with a bare program that paints
// the same primitives with QPainter to the same format. The primitives are those the
// library paints for the job, recorded once in a QPicture; the baseline replays them on a
// QSvgGenerator, or on an image that it writes as PNG, so the ratio shows what the library
// costs beyond painting and writing.
#include "BenchDrawingWriter.h"
#include "BenchPageSetup.h"
#include "BenchPrimitives.h"

#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvLayoutBackground.h"
#include "KvPlotMain.h"

#include "DbLayout.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const int kEntities = 20000;
const double kDpi = 100.0;

QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString workFile(const QString& name)
{
    return QDir(workFolder().path()).filePath(name);
}

// The drawing, loaded once, with its model layout current.
struct Drawing
{
    CKvDatabasePtr db;
    OdDbObjectId model;
    OdDbPlotSettingsPtr settings = KvBench::a3PageSetup();

    Drawing()
    {
        const std::string path = workFile("bench-20000.dxf").toStdString();
        if (!KvBench::writeBenchDrawing(path, kEntities))
            throw std::runtime_error("cannot write " + path);
        db = CKvHostProgram::loadDrawing(CKvString(path.c_str()));
        model = db->findLayoutNamed(OD_T("Model"));
        db->setCurrentLayout(model);
    }

    std::unique_ptr<CKvExportSettings> job(const QString& out) const
    {
        std::unique_ptr<CKvExportSettings> job(
            new CKvExportSettings(model, settings.get(), CKvString(out), false, nullptr));
        job->SetDPI(kDpi, kDpi);
        job->AimLayoutView();
        return job;
    }
};

const Drawing& drawing()
{
    static Drawing d;
    return d;
}

// What the library paints for the job, recorded once.
const KvBench::Primitives& recording()
{
    static const KvBench::Primitives r =
        KvBench::recordJob(*drawing().job(QString()), KvLayoutBackground::hostBackground(drawing().model));
    return r;
}

void exportThroughLibrary(benchmark::State& state, CKvExport::_ExportFormat format, const QString& out)
{
    std::unique_ptr<CKvExportSettings> job = drawing().job(out);
    for (auto _ : state)
    {
        if (!CKvExport::Export(format, *job))
            state.SkipWithError("the file was not written");
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(out).size());
}

void BM_LibrarySvg(benchmark::State& state)
{
    exportThroughLibrary(state, CKvExport::kSVG, workFile("library.svg"));
}

void BM_BareQPainterSvg(benchmark::State& state)
{
    const KvBench::Primitives& rec = recording();
    const QString out = workFile("bare.svg");
    for (auto _ : state)
    {
        if (!KvBench::replayToSvg(rec, out, static_cast<int>(kDpi)))
            state.SkipWithError("the SVG was not written");
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(out).size());
}

void BM_LibraryPng(benchmark::State& state)
{
    exportThroughLibrary(state, CKvExport::kPNG, workFile("library.png"));
}

void BM_BareQPainterPng(benchmark::State& state)
{
    const KvBench::Primitives& rec = recording();
    const QString out = workFile("bare.png");
    for (auto _ : state)
    {
        if (!KvBench::replayToPng(rec, out))
            state.SkipWithError("the PNG was not written");
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(out).size());
}

BENCHMARK(BM_LibrarySvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterPng)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_painter_export");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    host.stopModule();
    return 0;
}
