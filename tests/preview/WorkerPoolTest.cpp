// The protocols of the worker pools: start, stop, pause, resume, resize, clear, abort, join
// and idle waiting, with latched tasks and every wait bounded.
#include "WorkerTestSupport.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

using namespace KvPoolTest;

namespace
{
// Holds the ideal thread count at n for one test.
class IdealThreadCount
{
public:
    explicit IdealThreadCount(int n)
    {
        // The source is static and so shared by all pools. The lambda copies n and does not depend
        // on this object.
        IKvWorkerThreads::setIdealThreadCountSource([n] { return n; });
    }
    // Sets no source instead of the earlier one, so two of these objects must not overlap: the
    // first to go would end the other's setting too.
    ~IdealThreadCount() { IKvWorkerThreads::setIdealThreadCountSource(nullptr); }
};

// The debug messages written while it lives.
class DebugLog
{
public:
    // Qt returns the handler it replaces. The destructor puts it back, so nested logs have to end
    // in reverse order.
    DebugLog() { m_previous = qInstallMessageHandler(&DebugLog::handler); }
    ~DebugLog() { qInstallMessageHandler(m_previous); }
    // Returns a copy made under the lock, because workers may still be adding messages.
    static QStringList messages()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_messages;
    }

private:
    // Qt calls this on whichever thread logs, hence the lock. The message is stored whatever its
    // type and is not passed on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_messages << message;
    }
    QtMessageHandler m_previous;
    static std::mutex s_mutex;
    // Static because a Qt message handler is a plain function with no object attached. The list
    // outlives each DebugLog and is shared by them.
    static QStringList s_messages;
};
std::mutex DebugLog::s_mutex;
QStringList DebugLog::s_messages;
} // namespace

TEST(SharedQueue, HandsOutItemsOldestFirstAndNullWhenEmpty)
{
    // The width marks each image, so 1 coming out first shows the order. An empty queue answers
    // with a null image here and with a null pointer for tasks below.
    TKvSharedQueue<QImage, QImage> images;
    EXPECT_TRUE(images.dequeue().isNull());
    images.enqueue(QImage(1, 1, QImage::Format_RGB32));
    images.enqueue(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(images.dequeue().width(), 1);
    images.enqueue(QImage(3, 3, QImage::Format_RGB32));
    // Image 1 has been taken out, so images 2 and 3 are left to be counted.
    EXPECT_EQ(images.clear(), 2);
    EXPECT_TRUE(images.dequeue().isNull());

    TKvSharedQueue<TestTask, TaskPtr> tasks;
    EXPECT_TRUE(tasks.dequeue().isNull());
}

TEST(SharedBlockingQueue, ReopeningLeavesOnePermitPerQueuedItem)
{
    TKvSharedBlockingQueue<TestTask, TaskPtr> queue;
    queue.enqueue(task());
    queue.enqueue(task());
    // Closing wakes exactly the given number of workers, however often it happens.
    for (int i = 0; i < 3; ++i)
        queue.close(4);
    EXPECT_TRUE(queue.isClosed());
    // Two permits for the items plus three closings of four each: 14.
    EXPECT_EQ(queue.m_items.available(), 2 + 3 * 4);
    // Takes back the 12 permits from closing and keeps the two that belong to items.
    queue.reopen();
    EXPECT_FALSE(queue.isClosed());
    EXPECT_EQ(queue.m_items.available(), 2);
    queue.dequeue();
    queue.dequeue();
    // Both items are gone, so reopening must leave no permit; a spare one would let a worker
    // through with nothing to take.
    queue.reopen();
    EXPECT_EQ(queue.m_items.available(), 0);
}

TEST(WorkerPool, AutomaticThreadCountFollowsTheIdealThreadCount)
{
    const struct
    {
        int ideal;
        // The expected count is not simply ideal minus one: 4 and 5 both give 3, and 8 and 64 both
        // give 4. With 0 or -1 there is still one worker.
        int workers;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {8, 4}, {-1, 1}, {64, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ideal);
        // Declared before the pool, so the source is in place when start() works out the count and
        // goes only after the pool.
        IdealThreadCount ideal(c.ideal);
        PlainPool pool(IKvWorkerThreads::AutomaticThreadCount);
        // The constructor leaves the automatic value unresolved and makes no slot; start()
        // replaces it with the real number.
        EXPECT_EQ(pool.threadCount(), IKvWorkerThreads::AutomaticThreadCount);
        EXPECT_EQ(pool.slotCount(), 0);
        bounded([&] { pool.start(); });
        EXPECT_EQ(pool.threadCount(), static_cast<unsigned>(c.workers));
        EXPECT_EQ(filledSlots(pool), c.workers);
        // A filled slot does not yet mean that its thread has begun, so the started count is read
        // after this wait.
        bounded([&] { pool.awaitStarted(); });
        EXPECT_EQ(pool.startedThreadCount(), static_cast<unsigned>(c.workers));
    }
}

TEST(WorkerPool, RunsTasksInQueueOrderAndReportsTheirStates)
{
    // A single worker makes the order visible; two could run both tasks at once.
    PlainPool pool(1);
    Gate gate;
    TaskPtr first = task(&gate), second = task();
    std::vector<int> order;
    std::mutex orderMutex;
    // The hooks are set before the tasks are queued, since a worker may use them from then on.
    first->m_hook = [&](TestTask&)
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(1);
    };
    second->m_hook = [&](TestTask&)
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(2);
    };
    pool.start();
    ASSERT_TRUE(pool.enqueue(first));
    ASSERT_TRUE(pool.enqueue(second));
    // Once the first task is busy and held by the gate, the only worker is taken, so the states
    // below can't change until the gate opens.
    ASSERT_TRUE(waitUntil([&] { return first->isBusy(); }));
    EXPECT_TRUE(second->isAwaiting());
    // The running task counts as well as the queued one: 1 + 1.
    EXPECT_EQ(pool.outstanding(), 2);
    EXPECT_TRUE(pool.worker(0)->telemetry().isBusy());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return allFinished(first, second); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first->m_pool.load(), static_cast<const IKvWorkerThreads*>(&pool));
    // The finished states don't tell whether the worker has counted its task off, so the count is
    // read after the pool reports idle.
    bounded([&] { pool.awaitIdle(0); });
    EXPECT_EQ(pool.outstanding(), 0);
}

TEST(WorkerPool, StartOnARunningPoolOnlyRecordsTheCount)
{
    PlainPool pool(4);
    pool.start();
    auto firstWorker = pool.worker(0);
    pool.start();
    EXPECT_EQ(pool.worker(0), firstWorker);
    // Four workers are running, so the 2 is only noted: threadCount() changes at once, the filled
    // slots stay at 4.
    pool.start(2);
    EXPECT_EQ(pool.threadCount(), 2u);
    EXPECT_EQ(filledSlots(pool), 4);
    bounded([&] { pool.stop(IKvWorkerThreads::Join); });
    // start() without a number uses the recorded 2. Slot 0 keeps its thread object, which is
    // started again and not replaced.
    pool.start();
    EXPECT_EQ(filledSlots(pool), 2);
    EXPECT_EQ(pool.worker(0), firstWorker);
    TaskPtr t = task();
    ASSERT_TRUE(pool.enqueue(t));
    EXPECT_TRUE(waitUntil([&] { return t->hasFinished(); }));
}

TEST(WorkerPool, StopOnAPoolThatIsNotRunningKeepsItsQueue)
{
    PlainPool pool(1);
    pool.start();
    bounded([&] { pool.pause(IKvWorkerThreads::Join); });
    TaskPtr a = task(), b = task();
    ASSERT_TRUE(pool.enqueue(a));
    ASSERT_TRUE(pool.enqueue(b));
    // The pool is paused, so stop does nothing here, even with the abort flag: both tasks stay
    // queued and counted until the resume runs them.
    bounded([&] { pool.stop(IKvWorkerThreads::JoinAndAbort); });
    EXPECT_EQ(pool.size(), 2);
    EXPECT_EQ(pool.outstanding(), 2);
    pool.resume();
    EXPECT_TRUE(waitUntil([&] { return allFinished(a, b); }));
}

// Closing the queue used to release the largest int of permits on top of those left: the
// semaphore overflowed and a worker never woke, so stop(1) hung in join().
TEST(WorkerPool, StopWithJoinDropsTheQueuedTasksAndReturns)
{
    PlainPool pool(1);
    pool.start();
    // The rounds share one pool, so a permit left over by one stop would add up or show in the
    // next round.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        Gate gate;
        TaskPtr running = task(&gate, true);
        std::vector<TaskPtr> queued{task(), task(), task()};
        ASSERT_TRUE(pool.enqueue(running));
        for (const TaskPtr& t : queued)
            ASSERT_TRUE(pool.enqueue(t));
        // Without this wait, stop could find the first task still queued and drop it too, and
        // nothing would hold the join.
        ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
        {
            Call stop([&] { pool.stop(IKvWorkerThreads::Join); });
            EXPECT_FALSE(stop.finished(milliseconds(50))); // the running task holds the join
            // Stop drops the queue before it waits: of four tasks only the running one is still
            // counted while the join is held.
            EXPECT_EQ(pool.outstanding(), 1);
            gate.open();
            ASSERT_TRUE(stop.finished());
        }
        EXPECT_TRUE(running->hasFinished());
        EXPECT_FALSE(running->sawAbort);
        for (const TaskPtr& t : queued)
        {
            // Dropped tasks are not marked as aborted. They keep the awaiting state, so their
            // owner can't tell from it that they left the queue.
            EXPECT_TRUE(t->isAwaiting());
            EXPECT_EQ(t->runs, 0);
        }
        EXPECT_EQ(pool.outstanding(), 0);
        EXPECT_FALSE(pool.worker(0)->isRunning());

        pool.start();
        // The permits that woke the worker for the stop must be gone, as the queue is empty.
        EXPECT_EQ(pool.m_items.available(), 0);
        TaskPtr next = task();
        ASSERT_TRUE(pool.enqueue(next));
        ASSERT_TRUE(waitUntil([&] { return next->hasFinished(); }));
    }
}

TEST(WorkerPool, ClearDropsQueuedTasksAndKeepsEveryWorker)
{
    PlainPool pool(2);
    pool.start();
    Gate gate;
    // Both tasks share one gate, so both workers stay occupied and the three tasks below can't
    // leave the queue before clear().
    TaskPtr busy1 = task(&gate), busy2 = task(&gate);
    ASSERT_TRUE(pool.enqueue(busy1));
    ASSERT_TRUE(pool.enqueue(busy2));
    ASSERT_TRUE(waitUntil([&] { return busy1->isBusy() && busy2->isBusy(); }));
    std::vector<TaskPtr> queued{task(), task(), task()};
    for (const TaskPtr& t : queued)
        ASSERT_TRUE(pool.enqueue(t));
    EXPECT_EQ(pool.outstanding(), 5);
    pool.clear();
    // Five less the three queued tasks; running tasks are not touched.
    EXPECT_EQ(pool.outstanding(), 2);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return allFinished(busy1, busy2); }));
    // The queued tasks are checked once the pool is idle, which shows that clear neither ran them
    // nor aborted them.
    bounded([&] { pool.awaitIdle(0); });
    for (const TaskPtr& t : queued)
        EXPECT_TRUE(t->isAwaiting());
    // Both workers still serve.
    EXPECT_TRUE(servesWithWorkers(pool, 2));
    EXPECT_EQ(pool.startedThreadCount(), 2u);
}

TEST(WorkerPool, PauseKeepsQueuedTasksForTheResume)
{
    PlainPool pool(2);
    pool.start();
    // With Join, pause returns after the workers have left, so none can pick up the tasks queued
    // next.
    bounded([&] { pool.pause(IKvWorkerThreads::Join); });
    EXPECT_FALSE(pool.isRunning());
    std::vector<TaskPtr> queued{task(), task(), task()};
    for (const TaskPtr& t : queued)
        ASSERT_TRUE(pool.enqueue(t));
    // Gives a worker that wrongly stayed awake time to take a task; without the sleep the check
    // could pass too early.
    std::this_thread::sleep_for(milliseconds(20));
    for (const TaskPtr& t : queued)
        EXPECT_EQ(t->runs, 0);
    pool.resume();
    EXPECT_TRUE(pool.isRunning());
    EXPECT_TRUE(waitUntil([&] { return allFinished(queued[0], queued[1], queued[2]); }));
    bounded([&] { pool.awaitIdle(0); });
}

// A pause without join returns while workers still run their tasks; a resume right after
// must keep or restart every worker, never lose one.
TEST(WorkerPool, ResumeRightAfterPauseKeepsAllWorkers)
{
    PlainPool pool(3);
    pool.start();
    for (int round = 0; round < 200; ++round)
    {
        // Without the join flag, resume may meet workers at any stage of leaving. One lost in any
        // round would be missing from the three that must serve at the end.
        pool.pause(IKvWorkerThreads::Ctl(0));
        pool.resume();
    }
    EXPECT_TRUE(servesWithWorkers(pool, 3));
}

TEST(WorkerPool, AbortEndsQueuedTasksUnrunAndRefusesNewOnes)
{
    PlainPool pool(1);
    pool.start();
    Gate gate;
    TaskPtr running = task(&gate, true); // ignores the abort until the gate opens
    std::vector<TaskPtr> queued{task(), task()};
    ASSERT_TRUE(pool.enqueue(running));
    for (const TaskPtr& t : queued)
        ASSERT_TRUE(pool.enqueue(t));
    ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
    // Read before the abort: the slots are read under the pool lock that abort holds.
    QSharedPointer<PlainThread> worker = pool.worker(0);
    {
        // Runs on its own thread because abort blocks until the running task ends, and this thread
        // has to open the gate.
        Call abort([&] { pool.abort(); });
        // The task is marked as aborted while the gate still holds it, so from here on the abort
        // is known to be under way.
        ASSERT_TRUE(waitUntil([&] { return running->isAborted(); }));
        EXPECT_TRUE(pool.isAborting());
        EXPECT_TRUE(worker->isAborting());
        TaskPtr refused = task();
        // The finished state is set by hand as a marker: if it is still there after the refusal,
        // enqueue did not reset the task.
        refused->telemetry().enterFinishedState();
        EXPECT_FALSE(pool.enqueue(refused));
        EXPECT_TRUE(refused->hasFinished());
        EXPECT_FALSE(abort.finished(milliseconds(30)));
        gate.open();
        ASSERT_TRUE(abort.finished());
    }
    // The body returned normally after the gate opened, yet the task stays aborted and does not
    // turn into finished.
    EXPECT_TRUE(running->isAborted());
    for (const TaskPtr& t : queued)
    {
        // Unlike stop and clear, which leave dropped tasks awaiting, abort marks the queued ones.
        EXPECT_TRUE(t->isAborted());
        EXPECT_EQ(t->runs, 0);
    }
    EXPECT_FALSE(pool.isAborting());
    EXPECT_FALSE(worker->isAborting());
    EXPECT_EQ(pool.outstanding(), 0);
    // Abort leaves the pool running, so the next task needs no new start.
    EXPECT_TRUE(pool.isRunning());
    TaskPtr after = task();
    ASSERT_TRUE(pool.enqueue(after));
    EXPECT_TRUE(waitUntil([&] { return after->hasFinished(); }));
    EXPECT_EQ(after->runs, 1);
}

TEST(WorkerPool, RunningTasksSeeTheAbort)
{
    PlainPool pool(2);
    pool.start();
    // This gate is never opened, so only the abort can end the two tasks; that abort() returns at
    // all shows they saw it.
    Gate never;
    TaskPtr a = task(&never), b = task(&never);
    ASSERT_TRUE(pool.enqueue(a));
    ASSERT_TRUE(pool.enqueue(b));
    ASSERT_TRUE(waitUntil([&] { return a->isBusy() && b->isBusy(); }));
    bounded([&] { pool.abort(); });
    EXPECT_TRUE(a->sawAbort);
    EXPECT_TRUE(b->sawAbort);
    EXPECT_TRUE(a->isAborted() && b->isAborted());
}

TEST(WorkerPool, ATaskAbortedBeforeItStartsStaysAbortedAndDoesNotRun)
{
    PlainPool pool(1);
    pool.start();
    TaskPtr aborted = task(), next = task();
    // Set before the task is queued, because the worker may pick it up at once.
    aborted->abortBeforeStart = true;
    ASSERT_TRUE(pool.enqueue(aborted));
    ASSERT_TRUE(pool.enqueue(next));
    bounded([&] { pool.awaitIdle(0); });
    EXPECT_EQ(aborted->runs, 0);
    // The abort belongs to this task and not to the pool. It still has to be counted off, or
    // awaitIdle above would not return.
    EXPECT_TRUE(aborted->isAborted());
    EXPECT_FALSE(aborted->hasFinished());
    // The worker goes on with the next task.
    EXPECT_EQ(next->runs, 1);
    EXPECT_TRUE(next->hasFinished());
}

TEST(WorkerPool, AbortOnAnIdlePoolReturnsAtOnce)
{
    PlainPool pool(2);
    pool.start();
    // No task is outstanding, so there is none whose end could wake the caller; abort has to
    // notice that by itself.
    bounded([&] { pool.abort(); }, milliseconds(2000));
    TaskPtr t = task();
    ASSERT_TRUE(pool.enqueue(t));
    EXPECT_TRUE(waitUntil([&] { return t->hasFinished(); }));
}

TEST(WorkerPool, TwoThreadsAbortingTogetherBothReturn)
{
    PlainPool pool(1);
    pool.start();
    Gate gate;
    TaskPtr running = task(&gate, true);
    ASSERT_TRUE(pool.enqueue(running));
    ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
    {
        Call first([&] { pool.abort(); });
        Call second([&] { pool.abort(); });
        // Shows that one abort has reached the task. The other may come at the same time or only
        // after the gate opens, and has to return in both cases.
        ASSERT_TRUE(waitUntil([&] { return running->isAborted(); }));
        gate.open();
        ASSERT_TRUE(first.finished());
        ASSERT_TRUE(second.finished());
    }
    // Only the winner ended the abort, and it did: the pool takes tasks again.
    TaskPtr after = task();
    // An aborting pool refuses tasks, so this acceptance shows that neither call left that state
    // behind.
    ASSERT_TRUE(pool.enqueue(after));
    EXPECT_TRUE(waitUntil([&] { return after->hasFinished(); }));
}

// A pool that was never started (a gate vetoed it) or runs without threads has no worker
// for a task: it refuses the task instead of keeping it forever.
TEST(WorkerPool, APoolWithoutWorkersRefusesTasksAndNeverHangs)
{
    PlainPool never(IKvWorkerThreads::AutomaticThreadCount);
    TaskPtr t = task();
    EXPECT_FALSE(never.enqueue(t));
    EXPECT_EQ(never.outstanding(), 0);
    // Abort, idle wait and stop each have to see that there is no worker to wait for.
    bounded([&] { never.abort(); }, milliseconds(2000));
    bounded([&] { never.awaitIdle(0); }, milliseconds(2000));
    bounded([&] { never.stop(IKvWorkerThreads::JoinAndAbort); }, milliseconds(2000));

    PlainPool empty(0);
    empty.start();
    // Running and having workers are separate: with a count of 0 the pool counts as running but
    // has no slot, and so refuses tasks.
    EXPECT_TRUE(empty.isRunning());
    EXPECT_EQ(empty.slotCount(), 0);
    EXPECT_FALSE(empty.enqueue(t));
    bounded([&] { empty.abort(); }, milliseconds(2000));
    // Starting it with threads later works.
    empty.start(2);
    EXPECT_EQ(filledSlots(empty), 2);
    ASSERT_TRUE(empty.enqueue(t));
    EXPECT_TRUE(waitUntil([&] { return t->hasFinished(); }));
}

// A task queued on a stopped pool waits for the next start; an abort in between ends it
// instead of waiting for a worker that never comes.
TEST(WorkerPool, AbortOnAStoppedPoolEndsItsQueuedTasks)
{
    PlainPool pool(2);
    pool.start();
    bounded([&] { pool.stop(IKvWorkerThreads::Join); });
    TaskPtr a = task(), b = task();
    // A stopped pool keeps its slots and so still accepts tasks, unlike one resized to zero.
    ASSERT_TRUE(pool.enqueue(a));
    ASSERT_TRUE(pool.enqueue(b));
    // No worker is awake to take the tasks, so abort has to empty the queue and count them off
    // itself.
    bounded([&] { pool.abort(); });
    EXPECT_TRUE(a->isAborted() && b->isAborted());
    EXPECT_EQ(a->runs + b->runs, 0);
    EXPECT_EQ(pool.outstanding(), 0);
    EXPECT_EQ(pool.size(), 0);
}

TEST(WorkerPool, TheShutDownSequenceCanBeFollowedByASecondStartUp)
{
    // An ideal count of 8 gives four automatic workers, the number expected of the render pool in
    // both rounds.
    IdealThreadCount ideal(8);
    PlainPool render(IKvWorkerThreads::AutomaticThreadCount);
    PlainPool composer(IKvWorkerThreads::AutomaticThreadCount);
    for (int startUp = 0; startUp < 2; ++startUp)
    {
        SCOPED_TRACE(startUp);
        // The automatic value is passed each time because the resize to 0 at the end of the first
        // round replaced the count.
        render.start(IKvWorkerThreads::AutomaticThreadCount);
        composer.start(1);
        EXPECT_EQ(filledSlots(render), 4);
        EXPECT_EQ(filledSlots(composer), 1);
        TaskPtr r = task(), c = task();
        ASSERT_TRUE(render.enqueue(r));
        ASSERT_TRUE(composer.enqueue(c));
        EXPECT_TRUE(waitUntil([&] { return allFinished(r, c); }));
        bounded(
            [&]
            {
                for (PlainPool* pool : {&render, &composer})
                {
                    // Stop drops the queue and ends the workers, the resize then removes their
                    // slots. With stop alone the pool would go on accepting tasks for a later
                    // start.
                    pool->stop(IKvWorkerThreads::JoinAndAbort);
                    pool->resizePool(0);
                }
            });
        EXPECT_EQ(render.slotCount(), 0);
        EXPECT_FALSE(render.enqueue(task()));
    }
}

TEST(WorkerPool, ExceptionsOfTheSdkAreLoggedAndTheTaskFinishes)
{
    // Created before the pool and so destroyed after it: the handler stays in place while the
    // pool's workers are still ending.
    DebugLog log;
    PlainPool pool(1);
    pool.start();
    TaskPtr error = task(nullptr, false, TestTask::SdkError);
    TaskPtr cancel = task(nullptr, false, TestTask::Cancel);
    TaskPtr next = task();
    ASSERT_TRUE(pool.enqueue(error));
    ASSERT_TRUE(pool.enqueue(cancel));
    ASSERT_TRUE(pool.enqueue(next));
    ASSERT_TRUE(waitUntil([&] { return allFinished(error, cancel, next); }));
    // Failure is reported beside the finished state, not instead of it, so whoever waits for the
    // task to finish is not left waiting.
    EXPECT_TRUE(error->telemetry().hasFailed());
    EXPECT_TRUE(cancel->telemetry().hasFailed());
    EXPECT_FALSE(next->telemetry().hasFailed());
    // The whole text is compared, with its quotes and spaces, so a change to the worker's message
    // has to be made here too. Only the message for eInvalidInput is looked for, not the one for
    // the cancel.
    const QString expected = QString("_WorkerBaseTy::runBody: exception caught: OdError ' \"%1\" '.")
                                 .arg(QString::fromWCharArray(odrxResultToString(eInvalidInput).c_str()));
    EXPECT_TRUE(DebugLog::messages().contains(expected)) << DebugLog::messages().join("\n").toStdString();
}

// Any other exception used to take the only worker out of its loop for good.
TEST(WorkerPool, OtherExceptionsFailTheTaskAndTheWorkerGoesOn)
{
    DebugLog log;
    PlainPool pool(1);
    pool.start();
    // Both kinds go through the same pool, so the second round also needs the worker that came
    // through the first.
    for (TestTask::Throw what : {TestTask::BadAlloc, TestTask::Other})
    {
        TaskPtr failing = task(nullptr, false, what);
        TaskPtr next = task();
        ASSERT_TRUE(pool.enqueue(failing));
        ASSERT_TRUE(pool.enqueue(next));
        ASSERT_TRUE(waitUntil([&] { return allFinished(failing, next); }));
        EXPECT_TRUE(failing->telemetry().hasFailed());
        EXPECT_EQ(next->runs, 1);
    }
    EXPECT_EQ(pool.startedThreadCount(), 1u);
    bounded([&] { pool.awaitIdle(0); });
}

TEST(WorkerPool, ResizingToZeroAbortsJoinsAndLeavesNoSlot)
{
    PlainPool pool(2);
    pool.start();
    Gate never;
    TaskPtr a = task(&never), b = task(&never);
    ASSERT_TRUE(pool.enqueue(a));
    ASSERT_TRUE(pool.enqueue(b));
    ASSERT_TRUE(waitUntil([&] { return a->isBusy() && b->isBusy(); }));
    // Taken before the resize, which empties the slots; the shared pointer keeps the thread object
    // alive for the check below.
    QSharedPointer<PlainThread> worker = pool.worker(0);
    bounded([&] { pool.resizePool(0); });
    EXPECT_TRUE(a->isAborted() && b->isAborted());
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(pool.slotCount(), 0);
    // The resize does not stop the pool: it stays running without a worker, and therefore refuses
    // the task.
    EXPECT_TRUE(pool.isRunning());
    EXPECT_FALSE(pool.enqueue(task()));
}

TEST(WorkerPool, GrowingTheSlotsStartsNoThreadUntilTheNextStart)
{
    PlainPool pool(4);
    pool.start();
    // Four slots are added but stay empty. The pause and resume below fill them, as a resume
    // starts the missing workers.
    pool.resizePool(8);
    EXPECT_EQ(pool.threadCount(), 8u);
    EXPECT_EQ(pool.slotCount(), 8);
    EXPECT_EQ(filledSlots(pool), 4);
    bounded([&] { pool.pause(IKvWorkerThreads::Join); });
    pool.resume();
    EXPECT_EQ(filledSlots(pool), 8);
    bounded([&] { pool.awaitStarted(); });
    EXPECT_EQ(pool.startedThreadCount(), 8u);
}

TEST(WorkerPool, ResizingToAutomaticRestartsWithTheAutomaticCount)
{
    IdealThreadCount ideal(4);
    PlainPool pool(1);
    pool.start();
    // With an ideal count of 4 the automatic count is 3. Unlike growing to a fixed number, this
    // resize fills the new slots at once, without a pause or start by the caller.
    bounded([&] { pool.resizePool(IKvWorkerThreads::AutomaticThreadCount); });
    EXPECT_EQ(pool.threadCount(), 3u);
    EXPECT_EQ(filledSlots(pool), 3);
    EXPECT_TRUE(pool.isRunning());
}

TEST(WorkerPool, DestroyingARunningPoolAbortsAndWaits)
{
    Gate never;
    TaskPtr running = task(&never), queued = task();
    // Atomic because the worker sets it. It is declared before the pool, so it is still there when
    // the last hook runs.
    std::atomic<bool> finished{false};
    running->m_hook = [&](TestTask&) { finished = true; };
    auto pool = std::make_unique<PlainPool>(1);
    pool->start();
    ASSERT_TRUE(pool->enqueue(running));
    ASSERT_TRUE(pool->enqueue(queued));
    ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
    bounded([&] { pool.reset(); });
    EXPECT_TRUE(running->sawAbort);
    EXPECT_TRUE(finished); // the destructor waited for the worker
    // The destructor aborts the running task, but the queued one is only dropped and keeps its
    // awaiting state.
    EXPECT_TRUE(queued->isAwaiting());
    EXPECT_EQ(queued->runs, 0);
}

// The last task's wake-up of the idle condition used to be sent without its lock and could
// be missed by a waiter about to sleep.
TEST(WorkerPool, AwaitIdleNeverMissesTheLastTask)
{
    PlainPool pool(2);
    pool.start();
    bounded(
        [&]
        {
            for (int round = 0; round < 2000; ++round)
            {
                // With one task at a time, each is the last one, so every round lets its end race
                // with the start of the wait. The many rounds give a missed wake-up a chance to
                // show as a timeout.
                ASSERT_TRUE(pool.enqueue(task()));
                pool.awaitIdle(0);
                ASSERT_EQ(pool.outstanding(), 0);
            }
        },
        milliseconds(30000));
}

TEST(WorkerPool, YieldSleepsBriefly)
{
    PlainPool pool(1);
    const auto before = Clock::now();
    pool.yieldCurrentThread();
    // Only the lower bound is checked, since a busy machine may sleep for much longer.
    EXPECT_GE(Clock::now() - before, std::chrono::microseconds(500));
}

TEST(WorkerPool, ResumeWithASmallerCountLetsTheSurplusWorkersGo)
{
    PlainPool pool(4);
    pool.start();
    pool.start(2); // recorded only
    Gate gate;
    TaskPtr running = task(&gate);
    ASSERT_TRUE(pool.enqueue(running));
    ASSERT_TRUE(waitUntil([&] { return running->isBusy(); }));
    // Pausing without a join leaves the running task at its gate, so the resume meets a worker
    // that has not left yet.
    pool.pause(IKvWorkerThreads::Ctl(0));
    {
        // On its own thread because the resume may have to wait for a surplus worker that the gate
        // still holds; on this thread the gate would then never open.
        Call resume([&] { pool.resume(); });
        gate.open(); // a surplus worker may be the one that runs it
        ASSERT_TRUE(resume.finished());
    }
    EXPECT_EQ(filledSlots(pool), 2);
    std::vector<TaskPtr> next{task(), task(), task()};
    for (const TaskPtr& t : next)
        ASSERT_TRUE(pool.enqueue(t));
    EXPECT_TRUE(waitUntil([&] { return allFinished(next[0], next[1], next[2]); }));
}

// A stream of short tasks in bursts: idle workers are handed new tasks and tasks taken off
// the list while the producer is at work, and take queued tasks themselves once it is quiet.
// One worker runs them in queue order; every task runs once.
TEST(WorkerPool, AStreamOfShortTasksRunsEachTaskOnceAndInOrderOnOneWorker)
{
    for (int workers : {1, 4})
    {
        SCOPED_TRACE(workers);
        PlainPool pool(static_cast<unsigned>(workers));
        pool.start();
        // Waits for the threads to begin, so that the stream meets workers that are already up.
        bounded([&] { pool.awaitStarted(); });
        std::mutex orderMutex;
        std::vector<int> order;
        std::vector<TaskPtr> tasks;
        for (int i = 0; i < 20000; ++i)
        {
            // All tasks are made before the first is queued, so the producer is not slowed down by
            // creating them.
            tasks.push_back(task());
            // The index is copied because the loop variable changes; the list and its mutex
            // outlive the tasks' runs and are used by reference.
            tasks.back()->m_hook = [&, i](TestTask&)
            {
                std::lock_guard<std::mutex> lock(orderMutex);
                order.push_back(i);
            };
        }
        bounded(
            [&]
            {
                for (size_t i = 0; i < tasks.size(); ++i)
                {
                    ASSERT_TRUE(pool.enqueue(tasks[i]));
                    // Pauses after the tasks with index 999, 1999 and so on up to 19999, which is
                    // 20 times, so that workers also meet a producer gone quiet.
                    if (i % 1000 == 999)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                pool.awaitIdle(0);
            },
            milliseconds(60000));
        // Read without the lock: the pool is idle, so no hook is running. A size of 20000 together
        // with one run per task rules out lost and repeated tasks.
        ASSERT_EQ(order.size(), tasks.size());
        for (const TaskPtr& t : tasks)
            ASSERT_TRUE(t->hasFinished() && t->runs == 1);
        // With four workers a later task may reach its hook first, so the order is checked for one
        // worker only.
        if (workers == 1)
            for (size_t i = 0; i < order.size(); ++i)
                ASSERT_EQ(order[i], static_cast<int>(i));
        bounded([&] { pool.stop(IKvWorkerThreads::Join); });
    }
}

// Idle workers wait for a producer at work to hand them tasks; a pause must still let them
// go while the producer keeps queuing (it would otherwise wait for the producer to stop),
// and the resume runs what was queued meanwhile. The producer queues the same tasks again
// and again, so that nothing but the pool holds it up.
TEST(WorkerPool, PauseReturnsWhileAProducerKeepsQueuing)
{
    PlainPool pool(3);
    pool.start();
    bounded([&] { pool.awaitStarted(); });
    std::vector<TaskPtr> tasks;
    for (int i = 0; i < 64; ++i)
        tasks.push_back(task());
    std::atomic<bool> producing{true};
    std::atomic<long> accepted{0};
    Call producer(
        [&]
        {
            // The 64 tasks are queued in turn, so the same task can be waiting in the queue
            // several times and run more than once.
            for (size_t i = 0; producing; ++i)
                if (pool.enqueue(tasks[i % tasks.size()]))
                    ++accepted;
        });
    std::this_thread::sleep_for(milliseconds(20));
    bounded([&] { pool.pause(IKvWorkerThreads::Join); });
    const long atPause = accepted;
    // The count is read after the pause has returned; that it still grows shows that the producer
    // was not held up and that a paused pool accepts tasks.
    EXPECT_TRUE(waitUntil([&] { return accepted > atPause; }));
    // The producer has to end before the idle wait, or new tasks could keep the pool from becoming
    // idle, and the accepted count would not be final.
    producing = false;
    ASSERT_TRUE(producer.finished());
    pool.resume();
    bounded([&] { pool.awaitIdle(0); }, milliseconds(60000));
    long runs = 0;
    for (const TaskPtr& t : tasks)
        runs += t->runs;
    // Each acceptance must lead to one run, not each task: one accepted five times has to show
    // five runs, so the sums are compared.
    EXPECT_EQ(runs, accepted.load());
}
