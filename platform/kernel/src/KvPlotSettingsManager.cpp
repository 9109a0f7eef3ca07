#include "KvPlotSettingsManager.h"

#include <atomic>

namespace
{
std::atomic<CKvPlotSettingsManager*> s_manager{nullptr};
}

CKvPlotSettingWrapper::~CKvPlotSettingWrapper() = default;

CKvPlotSettingsManager::~CKvPlotSettingsManager() = default;

void CKvPlotSettingsManager::SetManager(CKvPlotSettingsManager* manager)
{
    s_manager = manager;
}

CKvPlotSettingsManager* CKvPlotSettingsManager::GetManager()
{
    return s_manager;
}
