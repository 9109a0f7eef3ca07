/*
 * Guards creation, start and deletion of the single-thread preview pool with one mutex, so
 * concurrent first calls cannot make two pools.
 */
#include "KvRenderThreadAllocator.h"

#include "KvRenderThreadResult.h"

#include "KvQtPrintSettings.h"

#include "KvStaticSceneData.h"

#include <QMetaType>

CKvRenderThreadAllocator::CKvRenderThreadAllocator()
{
    // Queued signals can carry these argument types only once they are registered.
    qRegisterMetaType<size_t>("size_t");
    qRegisterMetaType<CKvRenderThreadResult>("CKvRenderThreadResult");
    qRegisterMetaType<CKvStaticSceneData>("CKvStaticSceneData");
    qRegisterMetaType<CKvQtPrintSettings::Common>("CKvQtPrintSettings::Common");
}

CKvRenderThreadAllocator::~CKvRenderThreadAllocator()
{
    deallocateRenderThreads();
}

void CKvRenderThreadAllocator::allocateRenderThreads()
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    if (!m_pool)
        m_pool.reset(new CKvDialogPreviewWorkers(1));
    m_pool->start();
}

void CKvRenderThreadAllocator::deallocateRenderThreads()
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // The mutex stays held during destruction, so a concurrent allocation waits, then makes a new
    // pool.
    m_pool.reset();
}
