// Heap used by reference-counted SDK objects and OdArray buffers.
#ifndef OD_ALLOC_H
#define OD_ALLOC_H

#include <cstddef>

// Allocation failure throws std::bad_alloc.
void* odrxAlloc(size_t nBytes);
void* odrxRealloc(void* pMemBlock, size_t newSize, size_t oldSize);
void odrxFree(void* pMemBlock);

#endif
