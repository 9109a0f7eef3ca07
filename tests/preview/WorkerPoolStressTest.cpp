// Two threads drive a render pool through every control operation while a third queues
// tasks, for a bounded time: nothing hangs, no task is lost or run twice, and every SDK
// registration of the render threads is undone.
#include "WorkerTestSupport.h"

#include "ThreadsCounterTestSupport.h"

#include <mutex>
#include <random>
#include <vector>

using namespace KvPoolTest;

namespace
{
// A short task that polls its aborted state while it works.
class ShortTask : public TestTask
{
public:
    explicit ShortTask(int micros) : m_micros(micros) {}
    void runBody(const IKvWorkerThreads* workers) override
    {
        TestTask::runBody(workers);
        // The deadline is taken after the base body, so m_micros bounds the spinning alone: with 0
        // the loop ends at once, with 199 it lasts about 0.2 ms. An abort ends it sooner.
        const auto end = Clock::now() + std::chrono::microseconds(m_micros);
        while (Clock::now() < end && !isAborted())
            std::this_thread::yield();
    }

private:
    int m_micros;
};

// Draws pool operations until stop is set. The flag is read between operations, so a pool call
// that hangs also holds up the join of this thread. The fixed seed repeats the draws from run to
// run, but not how the threads interleave.
void control(RenderPool& pool, std::atomic<bool>& stop, unsigned seed, std::atomic<int>& operations)
{
    std::mt19937 random(seed);
    while (!stop)
    {
        // Resume has two of the nine draws, the other operations one each.
        switch (random() % 9)
        {
        case 0:
            pool.start();
            break;
        case 1:
            pool.start(1 + random() % 4);
            break;
        // Draws 0 to 3, so stop is called with and without its flags; pause below draws 0 or 1.
        case 2:
            pool.stop(IKvWorkerThreads::Ctl(random() % 4));
            break;
        case 3:
            pool.pause(IKvWorkerThreads::Ctl(random() % 2));
            break;
        case 4:
        case 5:
            pool.resume();
            break;
        case 6:
            // Draws 0 to 5. A size of 0 takes every slot away, and the pool then refuses tasks
            // until it gets workers again.
            pool.resizePool(random() % 6);
            break;
        case 7:
            pool.abort();
            break;
        case 8:
            pool.clear();
            break;
        }
        // Counted after the call has returned, so the total holds completed operations.
        ++operations;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    }
}
} // namespace

TEST(WorkerPoolStress, ControlFromTwoThreadsWhileTasksRun)
{
    OdThreadsCounterTest::clearEvents();
    // Other threads may be registered already, so the end is compared with this count and not with
    // zero.
    const unsigned countBefore = odThreadsCounter().count();
    RenderPool pool(3);
    pool.start();

    std::mutex acceptedMutex;
    std::vector<QSharedPointer<ShortTask>> accepted;
    std::atomic<bool> stop{false};
    std::atomic<int> operations{0};
    bounded(
        [&]
        {
            std::thread producer(
                [&]
                {
                    std::mt19937 random(7);
                    while (!stop)
                    {
                        auto t = QSharedPointer<ShortTask>::create(random() % 200);
                        // A refused task is not recorded, since the pool has no duty to end it. An
                        // accepted one may finish before it is recorded; that does no harm, as the
                        // list is checked after all threads have joined.
                        if (pool.enqueue(t))
                        {
                            std::lock_guard<std::mutex> lock(acceptedMutex);
                            accepted.push_back(t);
                        }
                        if (random() % 4 == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(50));
                    }
                });
            std::thread first([&] { control(pool, stop, 1, operations); });
            std::thread second([&] { control(pool, stop, 2, operations); });
            std::this_thread::sleep_for(milliseconds(1500));
            // The flag comes before the joins, which would otherwise wait forever, and the joins
            // come before the last abort: once it returns, no thread can queue a task or restart
            // the pool, so the counts below stay at zero.
            stop = true;
            producer.join();
            first.join();
            second.join();
            // Bring the pool to rest: whatever is queued or running ends.
            pool.abort();
        },
        milliseconds(60000));

    EXPECT_GT(operations.load(), 100);
    ASSERT_GT(accepted.size(), 100u);
    EXPECT_EQ(pool.outstanding(), 0);
    EXPECT_EQ(pool.size(), 0);
    // Each accepted task falls into exactly one group, and the order of the tests decides which:
    // finished first, then aborted, then the rest.
    int finished = 0, aborted = 0, dropped = 0;
    for (const QSharedPointer<ShortTask>& t : accepted)
    {
        // At most one run, not exactly one: an aborted task may or may not have begun.
        EXPECT_LE(t->runs, 1);
        EXPECT_FALSE(t->isBusy());
        if (t->hasFinished())
        {
            ++finished;
            EXPECT_EQ(t->runs, 1);
        }
        else if (t->isAborted())
            ++aborted;
        else
        {
            ++dropped; // cleared from the queue by stop or clear
            EXPECT_EQ(t->runs, 0);
        }
    }
    EXPECT_GT(finished, 0);
    RecordProperty("finished", finished);
    RecordProperty("aborted", aborted);
    RecordProperty("dropped", dropped);

    // The pool still serves with every worker it is started with.
    bounded([&] { pool.stop(IKvWorkerThreads::JoinAndAbort), pool.start(3); });
    // The stop before start(3) matters: on a running pool with workers, start only records the
    // count, and the random operations may have left another number of slots.
    EXPECT_EQ(filledSlots(pool), 3);
    EXPECT_TRUE(servesWithWorkers(pool, 3));
    // Joining makes sure the threads have ended before their registrations are read below.
    bounded([&] { pool.stop(IKvWorkerThreads::Join); });

    EXPECT_TRUE(OdThreadsCounterTest::registeredThreads().empty());
    EXPECT_EQ(OdThreadsCounterTest::unbalancedDecreases(), 0);
    EXPECT_EQ(odThreadsCounter().count(), countBefore);
}
