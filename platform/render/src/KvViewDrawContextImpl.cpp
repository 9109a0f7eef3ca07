/*
 * One process-wide flag holds the scene lock, with no nesting: a single unlock clears it however
 * many locks came before. Atomics let threads share it; separate counters tally requests,
 * including repeats that change nothing.
 */
#include "KvViewDrawContextImpl.h"

#include "KvRenderTestSupport.h"

#include <atomic>

namespace
{
std::atomic<bool> g_locked{false};
std::atomic<int> g_lockCount{0};
std::atomic<int> g_unlockCount{0};
} // namespace

bool CKvViewDrawContextImpl::IsSceneUpdatingLocked()
{
    return g_locked.load();
}

void CKvViewDrawContextImpl::LockSceneUpdate(bool lock)
{
    g_locked = lock;
    ++(lock ? g_lockCount : g_unlockCount);
}

namespace KvRenderTest
{
int sceneLockCount()
{
    return g_lockCount.load();
}

int sceneUnlockCount()
{
    return g_unlockCount.load();
}

void resetSceneLock()
{
    g_locked = false;
    g_lockCount = 0;
    g_unlockCount = 0;
}
} // namespace KvRenderTest
