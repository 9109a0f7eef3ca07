#ifndef KV_RENDER_THREAD_ALLOCATOR_H
#define KV_RENDER_THREAD_ALLOCATOR_H

#include "KvExportDefs.h"

#include "KvPreviewWorkers.h"
#include "KvRenderThreadBase.h"

#include "KvMutex.h"
#include "KvWorkerTask.h"

#include <memory>

// The dialog preview pool: one render thread. Preview tasks run on it with the task base's
// own state changes.
typedef TKvWorkerThread<CKvWorkerTask, CKvRenderThreadBase, CKvEmptyLocals> CKvPreviewWorkerThread;
typedef TKvPreviewWorkers<CKvWorkerTask, CKvPreviewWorkerThread> CKvDialogPreviewWorkers;

// Owns the dialog preview pool, which it makes and starts on first use. The library has one,
// made at load; its constructor registers the meta types that previews send through queued
// signals.
class KVEXPORT_API CKvRenderThreadAllocator
{
public:
    CKvRenderThreadAllocator();
    ~CKvRenderThreadAllocator();
    CKvRenderThreadAllocator(const CKvRenderThreadAllocator&) = delete;
    CKvRenderThreadAllocator& operator=(const CKvRenderThreadAllocator&) = delete;

    // Makes the pool (one thread) when there is none, then starts it.
    void allocateRenderThreads();
    // Deletes the pool, when there is one, waiting for its worker.
    void deallocateRenderThreads();
    // The pool, or null before the first allocation. Read without the mutex once
    // allocateRenderThreads has returned.
    CKvDialogPreviewWorkers* previewWorkers() const { return m_pool.get(); }

    // The library's allocator.
    static CKvRenderThreadAllocator& global();

private:
    CKvMutex m_mutex;
    std::unique_ptr<CKvDialogPreviewWorkers> m_pool;
};

#endif
