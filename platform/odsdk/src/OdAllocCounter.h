// Count of live odrxAlloc and odrxAllocObject blocks, for the test hooks.
#ifndef OD_ALLOC_COUNTER_H
#define OD_ALLOC_COUNTER_H

#include <atomic>

long long odrxLiveAllocations();
// Notes blocks handed out (a positive count) or given back (a negative one).
void odrxCountAllocation(int blocks);

#endif
