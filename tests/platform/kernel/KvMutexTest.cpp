/*
 * Checks a mutex that its owner thread may lock again, and the Locker that holds it for a scope.
 * Since the owner always gets in, whether the mutex is held can only be asked from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "KvMutex.h"

namespace
{
TEST(KvMutex, OwnerThreadReentersAndOtherThreadsWait)
{
    CKvMutex mutex;
    mutex.lock();
    // The holds go 1 by lock, 2 here, 3 with inner, back to 2 at its scope's end and to 1 by the
    // unlock after it.
    EXPECT_TRUE(mutex.tryLock()) << "the owner re-enters";
    {
        CKvMutex::Locker inner = mutex.lockScoped();
        EXPECT_TRUE(inner.isLocked());
    }
    mutex.unlock();

    // Still held once: another thread can neither try nor take it.
    std::atomic<bool> tried{true}, entered{false};
    std::thread other(
        [&]
        {
            tried = mutex.tryLock();
            CKvMutex::Locker locker(mutex);
            entered = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    mutex.unlock();
    other.join();
    EXPECT_FALSE(tried);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(mutex.tryLock()) << "the other thread's locker released it";
    mutex.unlock();
}

TEST(KvMutex, LockerUnlocksOnceWhetherMovedOrUnlockedEarly)
{
    CKvMutex mutex;
    // Asks from a fresh thread, and gives the mutex back if it got it, so the question changes
    // nothing.
    auto heldElsewhere = [&]
    {
        bool free = false;
        std::thread(
            [&]
            {
                free = mutex.tryLock();
                if (free)
                    mutex.unlock();
            })
            .join();
        return !free;
    };

    CKvMutex::Locker first = mutex.lockScoped();
    CKvMutex::Locker moved(std::move(first));
    EXPECT_FALSE(first.isLocked());
    EXPECT_TRUE(heldElsewhere());
    moved.unlock();
    EXPECT_FALSE(heldElsewhere());
    moved.unlock(); // a second unlock does nothing

    CKvMutex::Locker a = mutex.lockScoped();
    CKvMutex::Locker b = mutex.lockScoped();
    // Two holds become one, so the single unlock below frees the mutex; had a's own hold been
    // kept, it would still be held.
    a = std::move(b); // a's own hold is given up, b's taken over
    EXPECT_TRUE(heldElsewhere());
    a.unlock();
    EXPECT_FALSE(heldElsewhere());
}

TEST(KvMutex, ExcludesConcurrentWriters)
{
    CKvMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    CKvMutex::Locker outer = mutex.lockScoped();
                    CKvMutex::Locker inner = mutex.lockScoped();
                    // Read and write are separate steps, so two threads inside at once could lose
                    // a count; 4 threads of 20000 rounds must give 80000.
                    const long seen = counter;
                    counter = seen + 1;
                }
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}
} // namespace
