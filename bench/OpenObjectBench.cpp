// Opening and closing every entity of a model space of 200 000 entities (lines and circles,
// KV_BENCH_ENTITIES sets the number) for read, from 1 and from 4 threads at once, each
// thread walking all of them from its own starting point and reading one value of each.
//
// Each iteration runs the same walk twice, side by side: once as it is, once with a
// process-wide mutex taken around each open and each close (what a locked open costs),
// in alternating order. The counters give both times per walk and ratio = plain / locked;
// compare ratios of one run, not times of different runs.
#include "BenchEntityCount.h"

#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbSymbolTable.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
struct Model
{
    OdDbDatabasePtr db;
    std::vector<OdDbObjectId> ids;
};

const Model& model()
{
    static Model m;
    if (!m.db.isNull())
        return m;
    m.db = OdDbDatabase::createObject();
    OdDbBlockTableRecordPtr space = m.db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const int n = KvBench::entityCount(200000);
    m.ids.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        if (i % 2)
        {
            OdDbCirclePtr circle = OdDbCircle::createObject();
            circle->setCenter(OdGePoint3d(i, 0, 0));
            circle->setRadius(1.0);
            m.ids.push_back(space->appendOdDbEntity(circle));
        }
        else
        {
            OdDbLinePtr line = OdDbLine::createObject();
            line->setStartPoint(OdGePoint3d(i, 0, 0));
            line->setEndPoint(OdGePoint3d(i, 1, 0));
            m.ids.push_back(space->appendOdDbEntity(line));
        }
    }
    return m;
}

std::mutex g_lock;

// One thread's walk; the sum of the layers' pointers keeps the reads from being dropped.
template <bool kLocked> size_t walk(const std::vector<OdDbObjectId>& ids, size_t start)
{
    size_t sum = 0;
    const size_t n = ids.size();
    for (size_t k = 0; k < n; ++k)
    {
        const OdDbObjectId& id = ids[(start + k) % n];
        OdDbEntityPtr entity;
        if (kLocked)
        {
            std::lock_guard<std::mutex> lock(g_lock);
            entity = OdDbEntity::cast(id.openObject().get());
        }
        else
        {
            entity = OdDbEntity::cast(id.openObject().get());
        }
        sum += static_cast<size_t>(entity->colorIndex());
        if (kLocked)
        {
            std::lock_guard<std::mutex> lock(g_lock);
            entity.release();
        }
    }
    return sum;
}

// Seconds for every thread's walk.
template <bool kLocked> double walkOnThreads(int threads)
{
    const std::vector<OdDbObjectId>& ids = model().ids;
    std::atomic<size_t> sink{0};
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { sink += walk<kLocked>(ids, ids.size() * static_cast<size_t>(t) / 4); });
    sink += walk<kLocked>(ids, 0);
    for (std::thread& worker : workers)
        worker.join();
    benchmark::DoNotOptimize(sink.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_OpenEveryEntity(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    model();
    double plain = 0.0, locked = 0.0;
    long long rounds = 0;
    for (auto _ : state)
    {
        if (rounds++ % 2)
        {
            plain += walkOnThreads<false>(threads);
            locked += walkOnThreads<true>(threads);
        }
        else
        {
            locked += walkOnThreads<true>(threads);
            plain += walkOnThreads<false>(threads);
        }
    }
    state.counters["plain_ms"] = plain * 1e3 / static_cast<double>(rounds);
    state.counters["locked_ms"] = locked * 1e3 / static_cast<double>(rounds);
    state.counters["ratio"] = plain / locked;
    state.SetItemsProcessed(state.iterations() * threads * static_cast<long long>(model().ids.size()));
}
BENCHMARK(BM_OpenEveryEntity)->ArgName("threads")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
