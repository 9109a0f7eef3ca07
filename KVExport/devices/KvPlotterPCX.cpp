#include "KvPlotterPCX.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvSystemPrinter.h"

#include <atomic>

namespace
{
std::atomic<CKvPlotterPCX::CreatePlottersFunction> s_createPlotters{nullptr};
}

std::list<CKvPlotterBase*> CKvPlotterPCX::CreatePlotters(const CKvString& folder)
{
    CreatePlottersFunction function = s_createPlotters.load();
    return function ? function(folder) : std::list<CKvPlotterBase*>();
}

void CKvPlotterPCX::setCreatePlottersFunction(CreatePlottersFunction function)
{
    s_createPlotters.store(function);
}

void CKvPlotterPCX::WriteToDriver(CKvPlotterBase*) {}

void CKvPlotterPCX::RefreshMediaNameList(CKvPlotterBase* device)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!device || !manager)
        return;
    if (CKvPlPlotConfig* config = manager->setCurrentConfig(device->GetInfo()->uniqueName()))
        config->refreshMediaNameList();
}

bool CKvPlotterPCX::SubstituteDriver(CKvPlotterBase* device, CKvPlotterBase* substitute)
{
    if (!device || !substitute || !device->isPCX())
        return false;
    if (device->GetInfo()->deviceType() != kKvSystemPrinter ||
        substitute->GetInfo()->deviceType() != kKvSystemPrinter)
        return false;
    if (!device->isSystemPrinter())
        return false;
    return static_cast<CKvSystemPrinter*>(device)->ChangeDriver(substitute->GetInfo()->deviceName());
}

bool CKvPlotterPCX::WriteToFile(CKvPlotterBase* device, const CKvString&)
{
    // The device-file text writer is not part of this library yet: nothing can be written.
    (void)device;
    return false;
}
