#include "KvPlotterPCX.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"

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

void CKvPlotterPCX::WriteToDriver(CKvPlotterBase*)
{
}

void CKvPlotterPCX::RefreshMediaNameList(CKvPlotterBase* device)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!device || !manager)
        return;
    if (CKvPlPlotConfig* config = manager->setCurrentConfig(device->GetInfo()->uniqueName()))
        config->refreshMediaNameList();
}
