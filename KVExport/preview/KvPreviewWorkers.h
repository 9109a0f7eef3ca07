#ifndef KV_PREVIEW_WORKERS_H
#define KV_PREVIEW_WORKERS_H

#include "KvWorkers.h"

// The dialog preview's pool type: a worker pool with the empty locals policy.
template <class Task, class Thread> class TKvPreviewWorkers : public TKvWorkers<Task, Thread, CKvEmptyLocals>
{
public:
    explicit TKvPreviewWorkers(unsigned int threadCount)
        : TKvWorkers<Task, Thread, CKvEmptyLocals>(threadCount)
    {
    }
};

#endif
