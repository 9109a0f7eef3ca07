// The vectoriser on its own: the model space of the rich benchmark drawing (text, MTEXT,
// patterned hatches with holes, blocks with attributes, dimensions, splines) drawn in full,
// every curve tessellated and every glyph shaped, into a context that only keeps the box of
// what reaches it, so that no painting or file writing is measured. The baseline beside it
// in each iteration is the floor of any vectoriser: opening every entity of the model space
// and asking for its layer. "ratio" is the one over the other; KV_BENCH_ENTITIES sets the
// drawing's size (20 000 by default).
#include "BenchRichDrawingWriter.h"
#include "BenchWorkFolder.h"

#include "KvRenderTestSupport.h"

#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "DbDatabase.h"
#include "DbEntity.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
CKvDatabasePtr g_db;
int g_entities = 20000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_VectoriseRichModelSpace(benchmark::State& state)
{
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(g_db->getModelSpaceId().openObject());
    // About the scale of a plot of the drawing at 600 dpi on a large sheet.
    const OdGeMatrix3d toOutput = OdGeMatrix3d::scaling(20.0);
    std::vector<double> road, floor;
    unsigned long layers = 0;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        OdGeExtents3d box;
        KvRenderTest::fullVectoriserExtents(model.get(), toOutput, box, nullptr);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(box);
        timer.restart();
        for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
        {
            OdDbEntityPtr entity = it->entity();
            if (!entity.isNull())
                layers += entity->layerId().isValid() ? 1 : 0;
        }
        floor.push_back(double(timer.nsecsElapsed()) / 1e6);
        road.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    benchmark::DoNotOptimize(layers);
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(road) / std::max(1e-9, median(floor));
    state.counters["us_per_entity"] = median(road) * 1e3 / g_entities;
}
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "bench_vectorizer");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (const char* n = std::getenv("KV_BENCH_ENTITIES"))
        g_entities = std::max(1, std::atoi(n));
    const QString path = KvBench::workFile(QString("rich-%1.dxf").arg(g_entities));
    if (!KvBench::writeRichBenchDrawing(path.toStdString(), g_entities))
    {
        std::fprintf(stderr, "bench_vectorizer: cannot write %s\n", qPrintable(path));
        return 1;
    }
    g_db = CKvHostProgram::loadDrawing(CKvString(path));
    benchmark::RegisterBenchmark("BM_VectoriseRichModelSpace", BM_VectoriseRichModelSpace)
        ->Iterations(g_entities > 100000 ? 3 : 7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    g_db.release();
    return 0;
}
