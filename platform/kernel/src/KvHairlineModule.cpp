/*
 * Hands out the host's hairline module with a reference added for the caller, or null when none is
 * set.
 */
#include "KvHairlineModule.h"

#include "KvStandInHost.h"

CKvHairlineModule::~CKvHairlineModule() = default;

CKvHairlineModule* GetHairline()
{
    KvStandIn::HostState& host = KvStandIn::hostState();
    std::lock_guard<std::mutex> lock(host.mutex);
    CKvHairlineModule* module = host.hairlineModule;
    if (module)
        module->addRef();
    return module;
}
