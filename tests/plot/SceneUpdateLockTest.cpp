/*
 * Checks the scoped lock on scene updates through its taken() answer and the counts of real lock
 * and unlock calls. A scope takes the lock only if its thread does not hold it yet, and gives back
 * only what it took; while another thread holds it, the scope waits. The lock and its counters
 * outlive a single test, so the fixture resets them before and after.
 */
#include "KvSceneUpdateLock.h"

#include "KvRenderTestSupport.h"
#include "KvViewDrawContextImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
class SceneUpdateLockTest : public ::testing::Test
{
protected:
    void SetUp() override { KvRenderTest::resetSceneLock(); }
    void TearDown() override { KvRenderTest::resetSceneLock(); }
};

TEST_F(SceneUpdateLockTest, AThreadTakesTheLockOnceHoweverDeepItsScopesGo)
{
    {
        CKvSceneUpdateLock outer;
        EXPECT_TRUE(outer.taken());
        EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
        {
            CKvSceneUpdateLock inner;
            EXPECT_FALSE(inner.taken());
        }
        EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked()); // the inner scope gave nothing back
    }
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 1);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 1);
}

TEST_F(SceneUpdateLockTest, TheHostsOwnHoldIsLeftToTheHost)
{
    // Held by this thread without a scope and never released here; the reset in TearDown clears
    // it.
    CKvViewDrawContextImpl::LockSceneUpdate(true);
    {
        CKvSceneUpdateLock scope;
        EXPECT_FALSE(scope.taken());
    }
    EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 0);
}

TEST_F(SceneUpdateLockTest, AnotherThreadsHoldIsWaitedForNotBorrowed)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, release = false;
    std::atomic<bool> released{false};

    std::thread render(
        [&]
        {
            // Constructed before the mutex guard, so holding is announced only once the scene lock
            // is taken, and released is set before the lock is given back.
            CKvSceneUpdateLock scope;
            std::unique_lock<std::mutex> lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            released = true;
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return holding; }));
    }

    std::thread plot(
        [&]
        {
            CKvSceneUpdateLock scope;
            // Taken only after the render thread gave the lock back, and by this scope itself.
            EXPECT_TRUE(released.load());
            EXPECT_TRUE(scope.taken());
            EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
        });
    // Gives the plot thread time to reach the lock while the render thread still holds it. A late
    // plot thread does not fail the test; it merely finds the lock free.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    render.join();
    plot.join();
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 2);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 2);
}
} // namespace
