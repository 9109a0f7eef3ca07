#ifndef KV_RENDER_THREAD_BASE_H
#define KV_RENDER_THREAD_BASE_H

#include "KvExportDefs.h"

#include "KvWorkerThread.h"

// The base of the worker threads that draw through the drawings SDK. For the time each task
// runs, the thread is registered with the SDK's thread counter (under one process-wide
// lock); when the thread ends it gives its GL context back. The worker loop itself comes
// from TKvWorkerThread.
class KVEXPORT_API CKvRenderThreadBase : public CKvWorkerThread
{
    Q_OBJECT

public:
    CKvRenderThreadBase();
    ~CKvRenderThreadBase() override;

    // Makes the dialog preview pool on first use and starts it (see CKvRenderThreadAllocator).
    static void allocateRenderThreads();
    // Deletes the dialog preview pool, waiting for its worker; for the host only, while no
    // preview is being started, aborted or queued.
    static void deallocateRenderThreads();
    // Register / unregister the calling thread with the SDK's thread counter.
    static void registerOdaThread();
    static void unregisterOdaThread();

protected:
    void runPrologue() override;
    void runMessagePrologue() override;
    void runMessageEpilogue() override;
    void runMessageErrorEpilogue() override;
    void runEpilogue() override;
};

// The host's query whether preview threads plot: always true.
KVEXPORT_API bool isThreadPltPreview();

#endif
