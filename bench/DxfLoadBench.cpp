// Reading the benchmark drawings: CKvDatabase::LoadFile against dxflib's own parse of the
// same file with a reader that keeps nothing (the baseline), per entity.
#include "BenchDrawingWriter.h"

#include "DbSymbolTable.h"
#include "KvDatabase.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace
{
// One drawing per size, written once for the process.
const std::string& drawing(int entities)
{
    static QTemporaryDir dir;
    static std::map<int, std::string> paths;
    auto it = paths.find(entities);
    if (it == paths.end())
    {
        const std::string path =
            QDir(dir.path()).filePath(QString("bench-%1.dxf").arg(entities)).toStdString();
        if (!KvBench::writeBenchDrawing(path, entities))
            throw std::runtime_error("cannot write " + path);
        it = paths.emplace(entities, path).first;
    }
    return it->second;
}

void BM_DxflibParseOnly(benchmark::State& state)
{
    const std::string& path = drawing(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(path, &nothing));
    }
    state.counters["per_entity"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadFile(benchmark::State& state)
{
    const std::string& path = drawing(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CKvDatabasePtr db = CKvDatabase::createObject();
        db->LoadFile(path.c_str());
        benchmark::DoNotOptimize(db.get());
        state.PauseTiming();
        db.release(); // freeing the drawing is not part of loading it
        state.ResumeTiming();
    }
    state.counters["per_entity"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DxflibParseOnly)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
