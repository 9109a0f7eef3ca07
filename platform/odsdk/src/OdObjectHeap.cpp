// The heap of database objects (odrxAllocObject): blocks of one size class (a multiple of
// 8 bytes) are cut from pages of kPageSize bytes, aligned to their size, that start with
// their header; a block is found back to its page by its address. Each size class keeps
// the pages that have room in a list under its own lock; a page that empties is given
// back to the system unless it is the class's last page with room. Larger blocks, and all
// blocks under AddressSanitizer (so that it still sees every object), come from odrxAlloc.
#include "OdAlloc.h"

#include "OdAllocCounter.h"

#include <sys/mman.h>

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

}  // namespace

void* odrxAllocObject(size_t nBytes) {
  if (nBytes == 0 || nBytes > kLargestBlock)
    return odrxAlloc(nBytes);
  const std::size_t cls = classOf(nBytes);
  const std::size_t blockSize = cls * kGranule;
  SizeClass& c = g_classes[cls];
  void* block;
  {
    std::lock_guard<std::mutex> lock(c.lock);
    Page* page = c.withRoom;
    if (!page) {
      page = mapPage(blockSize);
      link(c, page);
    }
    if (page->freed) {
      block = page->freed;
      page->freed = page->freed->next;
    } else {
      block = page->unused;
      page->unused += blockSize;
    }
    ++page->live;
    if (!page->freed && page->unused == page->end)
      unlink(c, page);
  }
  odrxCountAllocation(1);
  return block;
}

void odrxFreeObject(void* pMemBlock, size_t nBytes) {
  if (!pMemBlock)
    return;
  if (nBytes == 0 || nBytes > kLargestBlock) {
    odrxFree(pMemBlock);
    return;
  }
  SizeClass& c = g_classes[classOf(nBytes)];
  Page* page = pageOf(pMemBlock);
  Page* emptied = nullptr;
  {
    std::lock_guard<std::mutex> lock(c.lock);
    FreeBlock* freed = static_cast<FreeBlock*>(pMemBlock);
    freed->next = page->freed;
    page->freed = freed;
    --page->live;
    if (!page->listed)
      link(c, page);
    if (page->live == 0 && (page->prev || page->next)) {
      unlink(c, page);
      emptied = page;
    }
  }
  odrxCountAllocation(-1);
  if (emptied)
    ::munmap(emptied, kPageSize);
}

#else

void* odrxAllocObject(size_t nBytes) { return odrxAlloc(nBytes); }

void odrxFreeObject(void* pMemBlock, size_t) { odrxFree(pMemBlock); }

#endif
