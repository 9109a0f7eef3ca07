// Tasks through the library's worker pool (TKvWorkers on plain worker threads) against a bare
// QThreadPool with the same number of threads, running the same work: 1 and 4 workers, tasks
// of 1 µs and of 100 µs. Each iteration queues one batch and waits until the pool is idle.
//
// The two pools run side by side in one process: the repetitions of all cases are interleaved
// in random order (the program turns this on unless told otherwise), and at the end it prints,
// per case, the ratio of the medians (library / QThreadPool; above 1 the library is slower)
// and the spread of the ratio over the repetitions, paired by repetition number. The machine
// may be shared: compare ratios of one run, not times of different runs.
//
// Both sides make their task objects once and queue the same objects again in every batch,
// so what is measured is the pool's handing out of tasks, not the allocation of a QObject
// task against that of a QRunnable.
#include "KvWorkers.h"

#include "KvWorkerTask.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Iterations of the work loop per microsecond, measured at start-up.
double g_iterationsPerMicro = 100.0;

unsigned long long spin(long long iterations)
{
    unsigned long long x = 88172645463325252ull;
    for (long long i = 0; i < iterations; ++i)
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

// The best of many short timings: on a loaded machine a long one is always interrupted, and
// tasks calibrated on it would come out short.
void calibrate()
{
    using Clock = std::chrono::steady_clock;
    constexpr long long kIterations = 100000;
    double best = 0.0;
    for (int round = 0; round < 100; ++round)
    {
        const auto begin = Clock::now();
        benchmark::DoNotOptimize(spin(kIterations));
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
        best = std::max(best, kIterations / micros);
    }
    g_iterationsPerMicro = best;
}

// The same work for both pools: about `micros` microseconds of arithmetic.
class Work
{
public:
    explicit Work(int micros) : m_iterations(static_cast<long long>(micros * g_iterationsPerMicro)) {}
    void operator()() { m_sink.fetch_add(spin(m_iterations) & 0xFF, std::memory_order_relaxed); }

private:
    long long m_iterations;
    std::atomic<unsigned long long> m_sink{0};
};

class PoolTask : public CKvWorkerTask
{
public:
    explicit PoolTask(Work& work) : m_work(work) {}
    void runBody(const IKvWorkerThreads*) override { m_work(); }

private:
    Work& m_work;
};

class PlainRunnable : public QRunnable
{
public:
    explicit PlainRunnable(Work& work) : m_work(work) { setAutoDelete(false); }
    void run() override { m_work(); }

private:
    Work& m_work;
};

typedef TKvWorkerThread<PoolTask, CKvWorkerThread, CKvEmptyLocals> PoolThread;
typedef TKvWorkers<PoolTask, PoolThread, CKvEmptyLocals> Pool;

// About 2 ms of work a batch on one worker for 1 µs tasks, 20 ms for 100 µs tasks.
int tasksPerBatch(int micros) { return micros < 10 ? 2000 : 200; }

// Arguments: workers, microseconds per task.
void BM_WorkerPool(benchmark::State& state)
{
    const int micros = static_cast<int>(state.range(1));
    Work work(micros);
    std::vector<QSharedPointer<PoolTask>> tasks;
    for (int i = 0; i < tasksPerBatch(micros); ++i)
        tasks.push_back(QSharedPointer<PoolTask>::create(work));
    Pool pool(static_cast<unsigned int>(state.range(0)));
    pool.start();
    pool.awaitStarted();
    for (auto _ : state)
    {
        for (const QSharedPointer<PoolTask>& task : tasks)
            pool.enqueue(task);
        pool.awaitIdle(0);
    }
    pool.stop(IKvWorkerThreads::Join);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(tasks.size()));
}

void BM_QThreadPool(benchmark::State& state)
{
    const int micros = static_cast<int>(state.range(1));
    Work work(micros);
    std::vector<std::unique_ptr<PlainRunnable>> tasks;
    for (int i = 0; i < tasksPerBatch(micros); ++i)
        tasks.push_back(std::make_unique<PlainRunnable>(work));
    QThreadPool pool;
    pool.setMaxThreadCount(static_cast<int>(state.range(0)));
    pool.setExpiryTimeout(-1);
    for (auto _ : state)
    {
        for (const std::unique_ptr<PlainRunnable>& task : tasks)
            pool.start(task.get());
        pool.waitForDone();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(tasks.size()));
}

void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"workers", "us"});
    for (int workers : {1, 4})
        for (int micros : {1, 100})
            b->Args({workers, micros});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WorkerPool)->Apply(cases);
BENCHMARK(BM_QThreadPool)->Apply(cases);

// Why the queues count their permits themselves: what one permit per queued task costs with
// no waiter. Qt 5.15's QSemaphore::release enters the kernel whenever permits are already
// outstanding, waiter or not; the item semaphore only counts.
template <class Semaphore> void BM_SemaphoreRelease(benchmark::State& state)
{
    constexpr int kPermits = 2000;
    Semaphore semaphore;
    for (auto _ : state)
    {
        for (int i = 0; i < kPermits; ++i)
            semaphore.release();
        for (int i = 0; i < kPermits; ++i)
            semaphore.tryAcquire();
    }
    state.SetItemsProcessed(state.iterations() * kPermits);
}
BENCHMARK_TEMPLATE(BM_SemaphoreRelease, QSemaphore)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SemaphoreRelease, CKvItemSemaphore)->Unit(benchmark::kMicrosecond);

// The console report, and at the end the ratio of the library's pool to QThreadPool per case.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const std::string& family = run.run_name.function_name;
            const std::string& args = run.run_name.args;
            // The repetitions themselves; only their medians when the command line asks
            // for aggregates alone.
            auto& times = run.run_type == Run::RT_Iteration ? m_times : m_medians;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (family == "BM_WorkerPool")
                times[args].library.push_back(run.GetAdjustedRealTime());
            else if (family == "BM_QThreadPool")
                times[args].qt.push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nLibrary pool / QThreadPool, real time per batch (above 1: the library is slower)\n");
        if (m_times.empty())
            std::printf("(from the medians alone: without the repetitions there is no spread)\n");
        std::printf("%-20s %12s %12s %8s %24s %5s\n", "case", "library ms", "QThreadPool", "ratio",
                    "paired ratios min..max", "reps");
        for (const auto& entry : m_times.empty() ? m_medians : m_times)
        {
            const std::vector<double>& lib = entry.second.library;
            const std::vector<double>& base = entry.second.qt;
            if (lib.empty() || base.empty())
                continue;
            std::vector<double> paired;
            for (size_t i = 0; i < std::min(lib.size(), base.size()); ++i)
                paired.push_back(lib[i] / base[i]);
            std::sort(paired.begin(), paired.end());
            const double libMedian = median(lib), qtMedian = median(base);
            std::printf("%-20s %12.3f %12.3f %8.2f %11.2f..%-12.2f %5zu\n", entry.first.c_str(), libMedian,
                        qtMedian, libMedian / qtMedian, paired.front(), paired.back(), paired.size());
        }
        std::fflush(stdout);
    }

private:
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    // Real times per batch of one case (the benchmark's arguments), for both pools.
    struct Times
    {
        std::vector<double> library;
        std::vector<double> qt;
    };
    std::map<std::string, Times> m_times;
    std::map<std::string, Times> m_medians;
};

bool hasOption(int argc, char** argv, const std::string& name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(name, 0) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // Interleaved repetitions unless the command line chooses otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!hasOption(argc, argv, "--benchmark_repetitions"))
        args.push_back(&repetitions[0]);
    if (!hasOption(argc, argv, "--benchmark_enable_random_interleaving"))
        args.push_back(&interleaving[0]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    calibrate();
    std::printf("Work loop: %.0f iterations per microsecond\n", g_iterationsPerMicro);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
