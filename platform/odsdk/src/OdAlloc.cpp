/*
 * Wraps the C heap so that failure throws std::bad_alloc and an atomic counter follows the live
 * blocks.
 */
#include "OdAlloc.h"

#include "OdAllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_liveBlocks{0};
}

long long odrxLiveAllocations() { return g_liveBlocks; }

void odrxCountAllocation(int blocks) { g_liveBlocks.fetch_add(blocks, std::memory_order_relaxed); }

void* odrxAlloc(size_t nBytes) {
  // malloc(0) may answer null, which would look like a failure; one byte avoids that.
  void* p = std::malloc(nBytes ? nBytes : 1);
  if (!p)
    throw std::bad_alloc();
  ++g_liveBlocks;
  return p;
}

void* odrxRealloc(void* pMemBlock, size_t newSize, size_t /*oldSize*/) {
  if (!pMemBlock)
    return odrxAlloc(newSize);
  // The block stays one live block, so the counter is left alone.
  void* p = std::realloc(pMemBlock, newSize ? newSize : 1);
  if (!p)
    throw std::bad_alloc();
  return p;
}

void odrxFree(void* pMemBlock) {
  if (!pMemBlock)
    return;
  --g_liveBlocks;
  std::free(pMemBlock);
}
