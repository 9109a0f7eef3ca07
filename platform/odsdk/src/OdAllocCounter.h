// Count of live odrxAlloc blocks, for the test hooks.
#ifndef OD_ALLOC_COUNTER_H
#define OD_ALLOC_COUNTER_H

#include <atomic>

long long odrxLiveAllocations();

#endif
