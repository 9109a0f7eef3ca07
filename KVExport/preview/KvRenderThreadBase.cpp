#include "KvRenderThreadBase.h"

#include "KvEntityPreviewImpl.h"
#include "KvRenderThreadAllocator.h"

#include "KvGLContextAllocator.h"
#include "KvThreadAnnotations.h"
#include "ThreadsCounter.h"

#include <QReadWriteLock>

// The static objects of preview rendering, made at load in this order and destroyed in the
// reverse order (the allocator and the entity-preview pools first). The registration lock is declared before
// the allocator, so that it outlives it: a render task still running while the allocator deletes the pool
// unregisters under it.
namespace
{
// Serialises every change that render threads make to the SDK's thread counter.
QReadWriteLock hack2435634;
CKvRenderThreadAllocator renderThreadsAllocator;
} // namespace

// The entity preview's pools are defined here too, after the lock that their render threads
// unregister under.
CKvEntityPreviewRenderWorkers CKvEntityPreviewImpl::s_RenderWorkers(IKvWorkerThreads::AutomaticThreadCount);
CKvEntityPreviewComposerWorkers
    CKvEntityPreviewImpl::s_ComposerWorkers(IKvWorkerThreads::AutomaticThreadCount);

CKvRenderThreadAllocator& CKvRenderThreadAllocator::global()
{
    return renderThreadsAllocator;
}

CKvRenderThreadBase::CKvRenderThreadBase()
{
    m_hostThreadIndex = -1;
}

CKvRenderThreadBase::~CKvRenderThreadBase() = default;

void CKvRenderThreadBase::allocateRenderThreads()
{
    renderThreadsAllocator.allocateRenderThreads();
}

void CKvRenderThreadBase::deallocateRenderThreads()
{
    renderThreadsAllocator.deallocateRenderThreads();
}

void CKvRenderThreadBase::registerOdaThread()
{
    unsigned id = odGetCurrentThreadId();
    CKvWriteLocker lock(&hack2435634);
    ++odThreadsCounter();
    odThreadsCounter().increaseProc(1, &id, 10);
    odThreadsCounter().startThreadProc();
}

void CKvRenderThreadBase::unregisterOdaThread()
{
    unsigned id = odGetCurrentThreadId();
    CKvWriteLocker lock(&hack2435634);
    odThreadsCounter().stopThreadProc();
    --odThreadsCounter();
    odThreadsCounter().decreaseProc(1, &id);
}

void CKvRenderThreadBase::runPrologue()
{
    CKvWorkerThread::runPrologue();
}

void CKvRenderThreadBase::runMessagePrologue()
{
    registerOdaThread();
    CKvWorkerThread::runMessagePrologue();
}

void CKvRenderThreadBase::runMessageEpilogue()
{
    CKvWorkerThread::runMessageEpilogue();
    unregisterOdaThread();
}

void CKvRenderThreadBase::runMessageErrorEpilogue()
{
    CKvWorkerThread::runMessageErrorEpilogue();
    unregisterOdaThread();
}

void CKvRenderThreadBase::runEpilogue()
{
    CKvGLContextAllocator::globalAllocator().releaseContext(0);
    CKvWorkerThread::runEpilogue();
}

bool isThreadPltPreview()
{
    return true;
}
