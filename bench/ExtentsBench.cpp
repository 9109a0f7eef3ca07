// The plot-extents pass of the view protocol (what fitting a page to the drawing costs) on
// the plain and the rich benchmark drawing, every layout in a plan view and a turned one,
// beside the full vectoriser drawing the same layouts into a box in the same run: "ratio"
// is the pass's time over the full vectoriser's. KV_BENCH_ENTITIES sets the size (20 000).
#include "BenchDrawingWriter.h"
#include "BenchEntityCount.h"
#include "BenchRichDrawingWriter.h"
#include "BenchWorkFolder.h"

#include "AbstractViewPE.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "KvDatabase.h"
#include "KvRenderTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct Drawing
{
    CKvDatabasePtr db;
    std::vector<OdDbObjectId> layouts; // model space first, then the paper layouts' blocks
};

const Drawing& drawing(bool rich)
{
    static std::unique_ptr<Drawing> loaded[2];
    std::unique_ptr<Drawing>& d = loaded[rich ? 1 : 0];
    if (d)
        return *d;
    const int entities = KvBench::entityCount(20000);
    const std::string path =
        KvBench::workFile(QString("%1-%2.dxf").arg(rich ? "rich" : "plain").arg(entities)).toStdString();
    if (!(rich ? KvBench::writeRichBenchDrawing(path, entities) : KvBench::writeBenchDrawing(path, entities)))
        throw std::runtime_error("cannot write " + path);
    d.reset(new Drawing);
    d->db = CKvDatabase::createObject();
    d->db->LoadFile(OdString(path.c_str()));
    d->layouts.push_back(d->db->getModelSpaceId());
    for (OdDbDictionaryIteratorPtr it =
             OdDbDictionary::cast(d->db->getLayoutDictionaryId().openObject())->newIterator();
         !it->done(); it->next())
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(it->objectId().openObject());
        if (!layout.isNull() && layout->getBlockTableRecordId() != d->db->getModelSpaceId())
            d->layouts.push_back(layout->getBlockTableRecordId());
    }
    return *d;
}

// Every layout in both views through one extents function; the seconds it took.
double extentsOfEveryLayout(const Drawing& d, OdGiExtentsFunc extentsOf)
{
    const OdGeMatrix3d views[2] = {OdGeMatrix3d::kIdentity,
                                   OdGeMatrix3d::rotation(0.37, OdGeVector3d::kZAxis)};
    QElapsedTimer timer;
    timer.start();
    for (const OdDbObjectId& id : d.layouts)
    {
        OdDbObjectPtr block = id.openObject();
        for (const OdGeMatrix3d& view : views)
        {
            OdGeExtents3d box;
            benchmark::DoNotOptimize(extentsOf(block.get(), view, box, nullptr));
            benchmark::DoNotOptimize(box);
        }
    }
    return timer.nsecsElapsed() * 1e-9;
}

void BM_PlotExtents(benchmark::State& state)
{
    const Drawing& d = drawing(state.range(0) != 0);
    const OdGiExtentsFunc pass = odgiExtentsFunc();
    double passSeconds = 0.0, fullSeconds = 0.0;
    for (auto _ : state)
    {
        // Interleaved, so that the machine's load falls on both alike.
        const double seconds = extentsOfEveryLayout(d, pass);
        fullSeconds += extentsOfEveryLayout(d, &KvRenderTest::fullVectoriserExtents);
        passSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = fullSeconds > 0 ? passSeconds / fullSeconds : 0.0;
    state.counters["pass_ms"] = 1e3 * passSeconds / state.iterations();
    state.counters["full_ms"] = 1e3 * fullSeconds / state.iterations();
    state.SetLabel(state.range(0) ? "rich" : "plain");
}
BENCHMARK(BM_PlotExtents)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
