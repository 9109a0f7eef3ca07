#include "KvEntityPreviewImplFactory.h"

#include "KvEntityPreviewImpl.h"

#include "KvDODIVADGate.h"

#include <initializer_list>

namespace
{
// The host's gate, when there is one, may keep the pools to itself.
bool hostKeepsPools()
{
    CKvDODIVADGate* gate = GetKvDODIVADGate();
    return gate && gate->keepsEntityPreviewPools();
}
} // namespace

CKvEntityPreviewImplFactory::CKvEntityPreviewImplFactory() = default;

CKvEntityPreviewImplFactory::~CKvEntityPreviewImplFactory() = default;

CKvEntityPreviewPtr CKvEntityPreviewImplFactory::CreatePreview()
{
    Init();
    return CKvEntityPreviewImpl::createObject();
}

void CKvEntityPreviewImplFactory::Init()
{
    if (hostKeepsPools())
        return;
    // Each start resolves the automatic count again: after a shut-down the render pool has
    // no slot, and a later start-up gives it its workers back. Running pools stay as they are.
    CKvEntityPreviewImpl::s_RenderWorkers.start(IKvWorkerThreads::AutomaticThreadCount);
    CKvEntityPreviewImpl::s_ComposerWorkers.start(1);
}

void CKvEntityPreviewImplFactory::Uninit()
{
    if (hostKeepsPools())
        return;
    for (IKvWorkerThreads* pool : std::initializer_list<IKvWorkerThreads*>{
             &CKvEntityPreviewImpl::s_RenderWorkers, &CKvEntityPreviewImpl::s_ComposerWorkers})
    {
        pool->stop(IKvWorkerThreads::JoinAndAbort);
        pool->resizePool(0);
    }
}

bool CKvEntityPreviewImplFactory::PoolsStarted()
{
    return CKvEntityPreviewImpl::s_RenderWorkers.isRunning() &&
           CKvEntityPreviewImpl::s_RenderWorkers.slotCount() > 0;
}
