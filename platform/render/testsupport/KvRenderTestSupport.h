#pragma once

// Control over the stand-in render library for tests.
namespace KvRenderTest
{
// How often the lock was taken and given back since the last reset.
int sceneLockCount();
int sceneUnlockCount();
// Lock released, counts zero.
void resetSceneLock();
// The block references one drawable may be drawn through (0: the library's own budget);
// lets a fuzzer meet the budget quickly.
void setReferenceBudget(unsigned long references);
} // namespace KvRenderTest
