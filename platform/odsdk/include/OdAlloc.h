// Heap used by reference-counted SDK objects and OdArray buffers.
#ifndef OD_ALLOC_H
#define OD_ALLOC_H

#include <cstddef>

// Allocation failure throws std::bad_alloc.
void* odrxAlloc(size_t nBytes);
void* odrxRealloc(void* pMemBlock, size_t newSize, size_t oldSize);
void odrxFree(void* pMemBlock);

// Database objects: a drawing holds a great many small ones, which are packed by size into
// pages of their own, with no per-block overhead. The size given back must be the size
// asked for. Safe to call on any thread.
void* odrxAllocObject(size_t nBytes);
void odrxFreeObject(void* pMemBlock, size_t nBytes);

#endif
