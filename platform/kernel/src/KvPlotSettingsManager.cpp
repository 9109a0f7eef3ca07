/*
 * Keeps one process-wide manager pointer that threads can swap and read atomically. It is not
 * owned here, so the registered object must outlive its registration.
 */
#include "KvPlotSettingsManager.h"

#include "OdTestSupport.h"

#include <atomic>

namespace
{
std::atomic<CKvPlotSettingsManager*> s_manager{nullptr};
}

CKvPlotSettingWrapper::~CKvPlotSettingWrapper() = default;

CKvPlotSettingsManager::~CKvPlotSettingsManager() = default;

void CKvPlotSettingsManager::SetManager(CKvPlotSettingsManager* manager)
{
    OdTestSupport::noteInJournal(manager ? "SetManager" : "SetManager null");
    s_manager = manager;
}

CKvPlotSettingsManager* CKvPlotSettingsManager::GetManager()
{
    return s_manager;
}
