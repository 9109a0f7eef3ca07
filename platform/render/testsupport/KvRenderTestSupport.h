#pragma once

class OdGiDrawable;
class OdGeMatrix3d;
class OdGeExtents3d;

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
// The extents as the view protocol's pass took them before it kept only the possibly
// extreme vertices of arcs: every point of every curve's tessellation. Of the signature of
// odgiSetExtentsFunc, so that a test can put it in the pass's place.
bool fullVectoriserExtents(const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput,
                           OdGeExtents3d& extents, volatile bool* abortFlag);
} // namespace KvRenderTest
