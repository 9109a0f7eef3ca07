// The heap of database objects (odrxAllocObject): blocks of one size class (a multiple of
// 8 bytes) are cut from pages of kPageSize bytes, aligned to their size, that start with
// their header; a block is found back to its page by its address. Each size class keeps
// the pages that have room in a list under its own lock; a page that empties is given
// back to the system unless it is the class's last page with room. Each thread keeps a
// few blocks of each class at hand, taken and given back under one lock at a time, so that
// threads making objects side by side seldom meet at a lock; a page counts the blocks at a
// thread's hand as live, and a thread gives them back when it ends. Larger blocks, and all
// blocks under AddressSanitizer (so that it still sees every object), come from odrxAlloc.
#include "OdAlloc.h"

#include "OdAllocCounter.h"

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OD_OBJECT_HEAP_USES_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OD_OBJECT_HEAP_USES_MALLOC 1
#endif
#endif

#ifndef OD_OBJECT_HEAP_USES_MALLOC

namespace {

const std::size_t kPageSize = 256 * 1024;
const std::size_t kGranule = 8;
const std::size_t kLargestBlock = 512;
const std::size_t kClasses = kLargestBlock / kGranule + 1;
const std::size_t kCacheSize = 32;  // blocks of one class a thread keeps at most

struct FreeBlock {
  FreeBlock* next;
};

struct Page {
  Page* prev;  // in its class's list of pages with room
  Page* next;
  FreeBlock* freed;  // blocks given back
  char* unused;      // the first block never handed out
  char* end;
  std::size_t live;  // blocks handed out and not given back
  bool listed;
};

struct alignas(64) SizeClass {
  std::mutex lock;
  Page* withRoom = nullptr;
};

SizeClass g_classes[kClasses];

const std::size_t kHeaderSize = (sizeof(Page) + 15) / 16 * 16;

Page* pageOf(void* p) {
  return reinterpret_cast<Page*>(reinterpret_cast<std::uintptr_t>(p) & ~(kPageSize - 1));
}

Page* mapPage(std::size_t blockSize) {
  // Twice the size is mapped, then cut down to a page at an address that is a multiple
  // of the page size.
  void* mapped = ::mmap(nullptr, 2 * kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kPageSize - 1) & ~(kPageSize - 1);
  if (aligned > start)
    ::munmap(mapped, aligned - start);
  if (aligned + kPageSize < start + 2 * kPageSize)
    ::munmap(reinterpret_cast<void*>(aligned + kPageSize), start + 2 * kPageSize - aligned - kPageSize);
  Page* page = new (reinterpret_cast<void*>(aligned)) Page;
  page->prev = page->next = nullptr;
  page->freed = nullptr;
  page->unused = reinterpret_cast<char*>(aligned) + kHeaderSize;
  page->end = page->unused + (kPageSize - kHeaderSize) / blockSize * blockSize;
  page->live = 0;
  page->listed = false;
  return page;
}

void link(SizeClass& c, Page* page) {
  page->prev = nullptr;
  page->next = c.withRoom;
  if (c.withRoom)
    c.withRoom->prev = page;
  c.withRoom = page;
  page->listed = true;
}

void unlink(SizeClass& c, Page* page) {
  if (page->prev)
    page->prev->next = page->next;
  else
    c.withRoom = page->next;
  if (page->next)
    page->next->prev = page->prev;
  page->prev = page->next = nullptr;
  page->listed = false;
}

std::size_t classOf(std::size_t nBytes) { return (nBytes + kGranule - 1) / kGranule; }

// Takes up to count blocks of the class into blocks; answers how many.
std::size_t takeBlocks(std::size_t cls, void** blocks, std::size_t count) {
  const std::size_t blockSize = cls * kGranule;
  SizeClass& c = g_classes[cls];
  std::lock_guard<std::mutex> lock(c.lock);
  std::size_t taken = 0;
  while (taken < count) {
    Page* page = c.withRoom;
    if (!page) {
      if (taken)
        break;
      page = mapPage(blockSize);
      link(c, page);
    }
    if (page->freed) {
      blocks[taken++] = page->freed;
      page->freed = page->freed->next;
    } else {
      blocks[taken++] = page->unused;
      page->unused += blockSize;
    }
    ++page->live;
    if (!page->freed && page->unused == page->end)
      unlink(c, page);
  }
  return taken;
}

// Gives count blocks of the class back to their pages.
void giveBlocks(std::size_t cls, void* const* blocks, std::size_t count) {
  SizeClass& c = g_classes[cls];
  Page* emptied[kCacheSize];
  std::size_t nEmptied = 0;
  {
    std::lock_guard<std::mutex> lock(c.lock);
    for (std::size_t i = 0; i < count; ++i) {
      Page* page = pageOf(blocks[i]);
      FreeBlock* freed = static_cast<FreeBlock*>(blocks[i]);
      freed->next = page->freed;
      page->freed = freed;
      --page->live;
      if (!page->listed)
        link(c, page);
      if (page->live == 0 && (page->prev || page->next)) {
        unlink(c, page);
        emptied[nEmptied++] = page;
      }
    }
  }
  for (std::size_t i = 0; i < nEmptied; ++i)
    ::munmap(emptied[i], kPageSize);
}

// The blocks at a thread's hand. Plain data, so that no destructor order at the thread's
// end matters: the blocks go back by a thread-specific key's destructor, which runs after
// the thread's other thread-local objects are gone.
struct ThreadCache {
  void* blocks[kClasses][kCacheSize];
  unsigned char count[kClasses];
  bool registered;
};
thread_local ThreadCache t_cache;

pthread_key_t cacheKey() {
  static const pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, [](void* pCache) {
      ThreadCache& cache = *static_cast<ThreadCache*>(pCache);
      for (std::size_t cls = 1; cls < kClasses; ++cls) {
        giveBlocks(cls, cache.blocks[cls], cache.count[cls]);
        cache.count[cls] = 0;
      }
      cache.registered = false;  // a later destructor that frees objects registers again
    });
    return k;
  }();
  return key;
}

ThreadCache& threadCache() {
  ThreadCache& cache = t_cache;
  if (!cache.registered) {
    cache.registered = true;
    pthread_setspecific(cacheKey(), &cache);
  }
  return cache;
}

}  // namespace

void* odrxAllocObject(size_t nBytes) {
  if (nBytes == 0 || nBytes > kLargestBlock)
    return odrxAlloc(nBytes);
  const std::size_t cls = classOf(nBytes);
  ThreadCache& cache = threadCache();
  unsigned char& count = cache.count[cls];
  if (count == 0)
    count = static_cast<unsigned char>(takeBlocks(cls, cache.blocks[cls], kCacheSize / 2));
  odrxCountAllocation(1);
  return cache.blocks[cls][--count];
}

void odrxFreeObject(void* pMemBlock, size_t nBytes) {
  if (!pMemBlock)
    return;
  if (nBytes == 0 || nBytes > kLargestBlock) {
    odrxFree(pMemBlock);
    return;
  }
  const std::size_t cls = classOf(nBytes);
  ThreadCache& cache = threadCache();
  unsigned char& count = cache.count[cls];
  if (count == kCacheSize) {
    // The older half goes back; the newer, still warm, stays at hand.
    giveBlocks(cls, cache.blocks[cls], kCacheSize / 2);
    std::copy(cache.blocks[cls] + kCacheSize / 2, cache.blocks[cls] + kCacheSize, cache.blocks[cls]);
    count = kCacheSize / 2;
  }
  cache.blocks[cls][count++] = pMemBlock;
  odrxCountAllocation(-1);
}

#else

void* odrxAllocObject(size_t nBytes) { return odrxAlloc(nBytes); }

void odrxFreeObject(void* pMemBlock, size_t) { odrxFree(pMemBlock); }

#endif
