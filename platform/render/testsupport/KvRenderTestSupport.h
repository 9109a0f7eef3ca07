#pragma once

// Control over the stand-in render library for tests.
namespace KvRenderTest
{
// How often the lock was taken and given back since the last reset.
int sceneLockCount();
int sceneUnlockCount();
// Lock released, counts zero.
void resetSceneLock();
} // namespace KvRenderTest
