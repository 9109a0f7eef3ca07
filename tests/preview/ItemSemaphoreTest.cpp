// The item semaphore of the blocking queues: permits kept in an atomic count, sleepers woken
// only by the releases meant for them.
#include "WorkerTestSupport.h"

#include "KvItemSemaphore.h"

#include <memory>
#include <vector>

using namespace KvPoolTest;

// One release of several permits wakes its sleepers one after the other: every one of them
// has to wake the next.
TEST(ItemSemaphore, EachPermitWakesOneSleeperAndSleepersHoldNoPermit)
{
    CKvItemSemaphore semaphore;
    std::vector<std::unique_ptr<Call>> takers;
    for (int i = 0; i < 5; ++i)
        takers.push_back(std::make_unique<Call>([&] { semaphore.acquire(); }));
    ASSERT_TRUE(waitUntil([&] { return semaphore.waiters() == 5; }));
    EXPECT_EQ(semaphore.available(), 0);
    EXPECT_FALSE(semaphore.tryAcquire());

    const auto doneCount = [&]
    {
        int done = 0;
        for (const auto& taker : takers)
            done += taker->done() ? 1 : 0;
        return done;
    };
    semaphore.release(4);
    ASSERT_TRUE(waitUntil([&] { return doneCount() == 4; }));
    EXPECT_TRUE(waitUntil([&] { return semaphore.waiters() == 1; }));
    EXPECT_EQ(semaphore.available(), 0);
    semaphore.release(1);
    ASSERT_TRUE(waitUntil([&] { return doneCount() == 5; }));

    // Without sleepers the permits stay until they are taken.
    semaphore.release(2);
    EXPECT_EQ(semaphore.available(), 2);
    EXPECT_TRUE(semaphore.tryAcquire());
    EXPECT_TRUE(semaphore.tryAcquire());
    EXPECT_FALSE(semaphore.tryAcquire());
    EXPECT_EQ(semaphore.waiters(), 0);
}

// Takers that sleep and wake all the time: a lost wake-up leaves one of them asleep for good.
TEST(ItemSemaphore, NoWakeUpIsLostBetweenManyTakersAndReleasers)
{
    constexpr int kTakers = 4;
    constexpr int kReleasers = 2;
    constexpr int kPerTaker = 20000;
    CKvItemSemaphore semaphore;
    {
        std::vector<std::unique_ptr<Call>> calls;
        for (int i = 0; i < kTakers; ++i)
            calls.push_back(std::make_unique<Call>(
                [&]
                {
                    for (int n = 0; n < kPerTaker; ++n)
                        semaphore.acquire();
                }));
        for (int i = 0; i < kReleasers; ++i)
            calls.push_back(std::make_unique<Call>(
                [&]
                {
                    for (int n = 0; n < kTakers * kPerTaker / kReleasers; ++n)
                    {
                        semaphore.release();
                        if (n % 64 == 0)
                            std::this_thread::yield();
                    }
                }));
        for (const auto& call : calls)
            EXPECT_TRUE(call->finished());
    }
    EXPECT_EQ(semaphore.available(), 0);
    EXPECT_EQ(semaphore.waiters(), 0);
}
