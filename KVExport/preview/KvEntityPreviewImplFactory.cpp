#include "KvEntityPreviewImplFactory.h"

#include "KvEntityPreviewImpl.h"

#include "KvDODIVADGate.h"

#include <atomic>

namespace
{
std::atomic<bool> g_poolsStarted{false};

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
    // The pools hold no threads of their own yet: starting them only marks them running.
    g_poolsStarted = true;
}

void CKvEntityPreviewImplFactory::Uninit()
{
    if (hostKeepsPools())
        return;
    g_poolsStarted = false;
}

bool CKvEntityPreviewImplFactory::PoolsStarted()
{
    return g_poolsStarted;
}
