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
    // A shut-down leaves the pools running without a worker: a later start-up gives them
    // their workers back (the render pool's count resolved again). Pools with workers stay
    // as they are.
    CKvEntityPreviewRenderWorkers& render = CKvEntityPreviewImpl::s_RenderWorkers;
    if (!render.isRunning() || render.slotCount() == 0)
        render.start(IKvWorkerThreads::AutomaticThreadCount);
    CKvEntityPreviewComposerWorkers& composer = CKvEntityPreviewImpl::s_ComposerWorkers;
    if (!composer.isRunning() || composer.slotCount() == 0)
        composer.start(1);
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
