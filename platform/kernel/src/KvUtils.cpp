#include "KvUtils.h"

#include <cstdlib>
#include <iostream>

#include "KvStandInHost.h"

void CKvUtils::KvLogger(const CKvString& function, const CKvString& phase, const CKvString& text)
{
    KvStandIn::HostState& host = KvStandIn::hostState();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.log.push_back({function, phase, text});
    if (std::getenv("KV_LOG"))
        std::cerr << function << " | " << phase << " | " << text << std::endl;
}

void CKvUtils::setPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    KvStandIn::hostState().plotContext = true;
}

void CKvUtils::unsetPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    KvStandIn::hostState().plotContext = false;
}

bool CKvUtils::isPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    return KvStandIn::hostState().plotContext;
}
