// Tasks per second through the library's worker pool (TKvWorkers on plain worker threads)
// and through a bare QThreadPool with the same number of threads, running the same tasks.
// Compare the items_per_second of BM_WorkerPool/N with BM_QThreadPool/N; the machine may be
// shared, so run with --benchmark_repetitions and compare the medians.
#include "KvWorkers.h"

#include "KvWorkerTask.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
constexpr int kTasksPerBatch = 2000;

// A few microseconds of work, the same for both pools.
void work(std::atomic<long long>& sink)
{
    unsigned long long x = 88172645463325252ull;
    for (int i = 0; i < 400; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    sink += static_cast<long long>(x & 0xFF);
}

class PoolTask : public CKvWorkerTask
{
public:
    explicit PoolTask(std::atomic<long long>& sink) : m_sink(sink) {}
    void runBody(const IKvWorkerThreads*) override { work(m_sink); }

private:
    std::atomic<long long>& m_sink;
};

class PlainRunnable : public QRunnable
{
public:
    explicit PlainRunnable(std::atomic<long long>& sink) : m_sink(sink) {}
    void run() override { work(m_sink); }

private:
    std::atomic<long long>& m_sink;
};

typedef TKvWorkerThread<PoolTask, CKvWorkerThread, CKvEmptyLocals> PoolThread;
typedef TKvWorkers<PoolTask, PoolThread, CKvEmptyLocals> Pool;

void BM_WorkerPool(benchmark::State& state)
{
    std::atomic<long long> sink{0};
    Pool pool(static_cast<unsigned int>(state.range(0)));
    pool.start();
    pool.awaitStarted();
    for (auto _ : state)
    {
        for (int i = 0; i < kTasksPerBatch; ++i)
            pool.enqueue(QSharedPointer<PoolTask>::create(sink));
        pool.awaitIdle(0);
    }
    pool.stop(IKvWorkerThreads::Join);
    benchmark::DoNotOptimize(sink.load());
    state.SetItemsProcessed(state.iterations() * kTasksPerBatch);
}

void BM_QThreadPool(benchmark::State& state)
{
    std::atomic<long long> sink{0};
    QThreadPool pool;
    pool.setMaxThreadCount(static_cast<int>(state.range(0)));
    pool.setExpiryTimeout(-1);
    for (auto _ : state)
    {
        for (int i = 0; i < kTasksPerBatch; ++i)
            pool.start(new PlainRunnable(sink));
        pool.waitForDone();
    }
    benchmark::DoNotOptimize(sink.load());
    state.SetItemsProcessed(state.iterations() * kTasksPerBatch);
}

// What one permit per queued task costs without a waiter: Qt 5.15's QSemaphore::release
// enters the kernel whenever permits are outstanding, waiter or not; the queues' own item
// semaphore only counts.
template <class Semaphore> void BM_SemaphoreRelease(benchmark::State& state)
{
    Semaphore semaphore;
    for (auto _ : state)
    {
        for (int i = 0; i < kTasksPerBatch; ++i)
            semaphore.release();
        for (int i = 0; i < kTasksPerBatch; ++i)
            semaphore.tryAcquire();
    }
    state.SetItemsProcessed(state.iterations() * kTasksPerBatch);
}
} // namespace

BENCHMARK(BM_WorkerPool)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QThreadPool)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SemaphoreRelease, QSemaphore)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SemaphoreRelease, CKvItemSemaphore)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
