// Render threads: registration with the SDK's thread counter around every task, the GL
// context given back at thread end, and the dialog preview pool's allocator.
#include "WorkerTestSupport.h"

#include "KvRenderThreadAllocator.h"
#include "KvRenderThreadResult.h"

#include "KvGLCommonTestSupport.h"
#include "ThreadsCounterTestSupport.h"

#include <QFileInfo>
#include <QMetaType>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace KvPoolTest;

namespace
{
// Runs gated tasks on real worker pools and compares what the SDK's thread counter and the GL
// support recorded with the thread ids the tasks noted. The event log is shared by the whole
// process, so tests that read it clear it first and pick out one thread's entries. The allocator
// tests follow the preview pool from its creation on demand through its replacement to its end,
// finally in a child process that exits during a render.
bool registered(unsigned thread)
{
    const std::vector<unsigned> ids = OdThreadsCounterTest::registeredThreads();
    return std::find(ids.begin(), ids.end(), thread) != ids.end();
}

// Keeps the log's order but drops the entries of other threads, so the result can be compared with
// an exact sequence.
std::vector<std::string> opsOf(unsigned thread)
{
    std::vector<std::string> ops;
    for (const OdThreadsCounterTest::Event& e : OdThreadsCounterTest::events())
        if (e.callerThread == thread)
            ops.push_back(e.op);
    return ops;
}
} // namespace

TEST(RenderThread, EveryTaskIsRegisteredWhileItRunsWhateverItsEnd)
{
    OdThreadsCounterTest::clearEvents();
    // Taken before the pool exists. With a single worker, a running task must see exactly one more
    // than this.
    const unsigned before = odThreadsCounter().count();
    RenderPool pool(1);
    pool.start();

    Gate gate;
    TaskPtr running = task(&gate);
    ASSERT_TRUE(pool.enqueue(running));
    // The closed gate keeps the task inside its run, so its thread id is known and its
    // registration still in force during the checks.
    ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
    EXPECT_TRUE(registered(running->m_thread));
    EXPECT_EQ(running->m_registered.load(), before + 1);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return running->hasFinished(); }));

    const std::vector<std::string> oneTask{"++", "increaseProc", "startThreadProc", "stopThreadProc",
                                           "--", "decreaseProc"};
    // The worker unregisters after the task already counts as finished, so the last entries can
    // still be missing at this point.
    EXPECT_TRUE(waitUntil([&] { return opsOf(running->m_thread).size() == oneTask.size(); }));
    EXPECT_EQ(opsOf(running->m_thread), oneTask);
    // The log was cleared and this worker is the only one that registers, so entry 0 is "++" and
    // entry 1 is increaseProc.
    const OdThreadsCounterTest::Event increase = OdThreadsCounterTest::events()[1];
    EXPECT_EQ(increase.threads, std::vector<unsigned>{running->m_thread});
    EXPECT_EQ(increase.attributes, 10u);

    // Finished, failed by the SDK, failed otherwise, aborted: each one registers and
    // unregisters once, and the next task registers again.
    Gate never;
    std::vector<TaskPtr> tasks{task(), task(nullptr, false, TestTask::SdkError),
                               task(nullptr, false, TestTask::BadAlloc), task(&never), task()};
    for (const TaskPtr& t : tasks)
        ASSERT_TRUE(pool.enqueue(t));
    // One worker takes the tasks in turn, so once the fourth is busy the first three are over. Its
    // gate never opens: only the abort can end it.
    ASSERT_TRUE(waitUntil([&] { return tasks[3]->isBusy(); }));
    bounded([&] { pool.abort(); });
    ASSERT_TRUE(waitUntil([&] { return pool.outstanding() == 0; }));
    // The fifth task is left out because it is still queued behind the fourth when the abort
    // comes, and need not have run.
    for (const TaskPtr& t : {tasks[0], tasks[1], tasks[2], tasks[3]})
        EXPECT_EQ(t->m_registered.load(), before + 1);
    EXPECT_TRUE(OdThreadsCounterTest::registeredThreads().empty());
    EXPECT_EQ(OdThreadsCounterTest::unbalancedDecreases(), 0);
    EXPECT_EQ(odThreadsCounter().count(), before);
}

TEST(RenderThread, GivesItsGLContextBackWhenItEnds)
{
    KvGLCommonTest::clearReleases();
    RenderPool pool(2);
    pool.start();
    Gate gate;
    // Both tasks wait at the same gate, so they can be busy together only on two different
    // threads.
    TaskPtr a = task(&gate), b = task(&gate);
    ASSERT_TRUE(pool.enqueue(a));
    ASSERT_TRUE(pool.enqueue(b));
    ASSERT_TRUE(waitUntil([&] { return a->isBusy() && b->isBusy(); }));
    EXPECT_TRUE(KvGLCommonTest::releases().empty());
    gate.open();
    // Join returns after the threads have ended, so the list of releases is complete when it is
    // read.
    bounded([&] { pool.stop(IKvWorkerThreads::Join); });
    std::vector<unsigned> released;
    for (const KvGLCommonTest::Release& r : KvGLCommonTest::releases())
    {
        EXPECT_EQ(r.kind, 0);
        released.push_back(r.thread);
    }
    // Threads end in no fixed order, so both lists are sorted. Equal lists also prove one release
    // per worker, not two by the same thread.
    std::sort(released.begin(), released.end());
    std::vector<unsigned> workers{a->m_thread, b->m_thread};
    std::sort(workers.begin(), workers.end());
    EXPECT_EQ(released, workers);
}

TEST(RenderThread, PlainWorkersDoNotRegister)
{
    OdThreadsCounterTest::clearEvents();
    PlainPool pool(1);
    pool.start();
    TaskPtr t = task();
    ASSERT_TRUE(pool.enqueue(t));
    ASSERT_TRUE(waitUntil([&] { return t->hasFinished(); }));
    // A registration would come before the task's run, so it would already be in the log by now.
    EXPECT_TRUE(opsOf(t->m_thread).empty());
}

TEST(RenderThreadAllocator, MakesOnePoolOnFirstUseAndANewOneAfterDeallocation)
{
    CKvRenderThreadAllocator allocator;
    EXPECT_EQ(allocator.previewWorkers(), nullptr);
    allocator.deallocateRenderThreads(); // without a pool: nothing happens
    allocator.allocateRenderThreads();
    CKvDialogPreviewWorkers* pool = allocator.previewWorkers();
    ASSERT_NE(pool, nullptr);
    // This reference outlives the pool: the worker can still be asked whether it finished, and its
    // address cannot be reused, which makes the later comparison with the new worker meaningful.
    QSharedPointer<CKvPreviewWorkerThread> worker = pool->worker(0);
    // A second call must neither replace the pool nor add a worker to it.
    allocator.allocateRenderThreads();
    EXPECT_EQ(allocator.previewWorkers(), pool);
    EXPECT_EQ(pool->slotCount(), 1);
    EXPECT_EQ(pool->worker(0), worker);
    EXPECT_TRUE(pool->isRunning());
    EXPECT_EQ(worker->hostThreadIndex(), -1);

    // The pool runs tasks registered with the SDK.
    auto t = QSharedPointer<TestTask>::create();
    ASSERT_TRUE(pool->enqueue(t));
    ASSERT_TRUE(waitUntil([&] { return t->hasFinished(); }));
    EXPECT_EQ(t->runs, 1);

    bounded([&] { allocator.deallocateRenderThreads(); });
    EXPECT_EQ(allocator.previewWorkers(), nullptr);
    EXPECT_TRUE(worker->isFinished());
    allocator.allocateRenderThreads();
    ASSERT_NE(allocator.previewWorkers(), nullptr);
    EXPECT_NE(allocator.previewWorkers()->worker(0), worker);
    EXPECT_TRUE(allocator.previewWorkers()->isRunning());
}

// The library's allocator deletes its pool at unload, also with a render still running: the
// render ends (it polls its aborted state) and unregisters before the allocator is gone.
TEST(RenderThreadAllocator, DeletingItWaitsForTheRunningRender)
{
    OdThreadsCounterTest::clearEvents();
    // Nothing opens this gate, so the render can end only by noticing the abort.
    Gate never;
    // The test shares ownership of the task, so sawAbort can be read after the allocator and its
    // pool are gone.
    auto t = QSharedPointer<TestTask>::create(&never);
    auto allocator = std::make_unique<CKvRenderThreadAllocator>();
    allocator->allocateRenderThreads();
    ASSERT_TRUE(allocator->previewWorkers()->enqueue(t));
    ASSERT_TRUE(waitUntil([&] { return t->isBusy(); }));
    bounded([&] { allocator.reset(); });
    EXPECT_TRUE(t->sawAbort);
    EXPECT_TRUE(OdThreadsCounterTest::registeredThreads().empty());
}

TEST(RenderThreadAllocator, TheLibrarysAllocatorIsReachedThroughTheRenderThreadBase)
{
    CKvRenderThreadBase::allocateRenderThreads();
    CKvDialogPreviewWorkers* pool = CKvRenderThreadAllocator::global().previewWorkers();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->isRunning());
    // The library's allocator outlives this test, so its pool is taken down here and not left
    // running for the tests that follow.
    bounded([] { CKvRenderThreadBase::deallocateRenderThreads(); });
    EXPECT_EQ(CKvRenderThreadAllocator::global().previewWorkers(), nullptr);
}

TEST(RenderThreadAllocator, RegistersTheMetaTypesOfQueuedPreviewSignals)
{
    // Qt looks up the argument types of queued signals by name, and a name that was not registered
    // gives UnknownType.
    for (const char* name : {"size_t", "CKvRenderThreadResult", "CKvStaticSceneData"})
        EXPECT_NE(QMetaType::type(name), static_cast<int>(QMetaType::UnknownType)) << name;
    EXPECT_EQ(QMetaType::type("CKvRenderThreadResult"), qMetaTypeId<CKvRenderThreadResult>());
}

TEST(RenderThread, PlotPreviewQueryIsAlwaysTrue)
{
    EXPECT_TRUE(isThreadPltPreview());
}

// The library's allocator is destroyed at unload, possibly with a preview render running: its
// destructor stops the pool and waits, and the render thread unregisters under the
// registration lock, which must still be there. The test runs itself again as a process that
// ends while a render runs.
TEST(RenderThreadAllocator, TheProcessEndsCleanlyWhileARenderRuns)
{
    // Only the child process has this variable set. The parent skips the branch and starts the
    // child, which exits inside it and so starts no further process.
    if (qEnvironmentVariableIsSet("KV_PREVIEW_EXIT_WHILE_RENDERING"))
    {
        static Gate never;
        static QSharedPointer<TestTask> render = QSharedPointer<TestTask>::create(&never);
        CKvRenderThreadBase::allocateRenderThreads();
        ASSERT_TRUE(CKvRenderThreadAllocator::global().previewWorkers()->enqueue(render));
        ASSERT_TRUE(waitUntil([] { return render->isBusy(); }));
        std::fprintf(stderr, "exit while rendering\n");
        // Flushed so that the marker stands in the output ahead of everything the exit writes; the
        // parent splits the text there.
        std::fflush(stderr);
        // Exits with the gate still closed, so the destructors run at exit have to end the render
        // themselves.
        std::exit(0);
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KV_PREVIEW_EXIT_WHILE_RENDERING", "1");
    environment.insert("OD_THREADS_COUNTER_LOG", "1");
    child.setProcessEnvironment(environment);
    // Resolves the link to this test program's own path; the filter keeps the child to this one
    // test.
    child.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
                {"--gtest_filter=RenderThreadAllocator.TheProcessEndsCleanlyWhileARenderRuns"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    // Checked along with the exit code because a process that crashed has no valid exit code.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    // The marker is missing, and the index -1, if the child failed before its render was busy.
    const int exit = errors.indexOf("exit while rendering");
    ASSERT_GE(exit, 0) << errors.toStdString();
    const QString atExit = errors.mid(exit);
    // Only the text after the marker is searched, so the render thread must have unregistered
    // during the exit and not before it.
    EXPECT_TRUE(atExit.contains("stopThreadProc")) << errors.toStdString();
    EXPECT_TRUE(atExit.contains("decreaseProc")) << errors.toStdString();
}
