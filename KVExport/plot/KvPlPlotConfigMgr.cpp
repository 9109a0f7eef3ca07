/*
 * Default answers for a device manager: queries report false, null or an empty text, and the
 * refresh calls do nothing, so a derived manager overrides only what it supports. The arrays
 * passed to the list queries are left untouched. Lookups that return a reference share one empty
 * text.
 */
#include "KvPlPlotConfigMgr.h"

CKvPlPlotConfigManager::~CKvPlPlotConfigManager() = default;

const CKvString& CKvPlPlotConfigManager::emptyText()
{
    // A function-local static outlives the call, so the reference returned stays valid; a local or
    // temporary text would dangle.
    static const CKvString empty;
    return empty;
}

bool CKvPlPlotConfigManager::getDevicesList(OdArray<CKvPlPlotConfigInfo>&)
{
    return false;
}

bool CKvPlPlotConfigManager::getSystemPrinters(OdArray<CKvPlPlotConfigInfo>&)
{
    return false;
}

bool CKvPlPlotConfigManager::getStyleList(OdArray<CKvString>&, int)
{
    return false;
}

void CKvPlPlotConfigManager::refreshList(RefreshCode)
{
}

CKvPlPlotConfig* CKvPlPlotConfigManager::getCurrentConfig()
{
    return nullptr;
}

CKvPlPlotConfig* CKvPlPlotConfigManager::getConfig(const CKvString&)
{
    return nullptr;
}

void CKvPlPlotConfigManager::refreshPlotter(const CKvString&)
{
}

bool CKvPlPlotConfigManager::driverIsMissing(const CKvString&) const
{
    return false;
}

bool CKvPlPlotConfigManager::isPdfPrinter(const CKvString&) const
{
    return false;
}

bool CKvPlPlotConfigManager::isSystemPrinter(const CKvString&) const
{
    return false;
}

CKvString CKvPlPlotConfigManager::initialPaper(const CKvString&)
{
    return CKvString();
}

CKvPlPlotConfig* CKvPlPlotConfigManager::setCurrentConfig(const CKvString&)
{
    return nullptr;
}

const CKvString& CKvPlPlotConfigManager::getStdConfigName(OdDbPlotSettingsValidator2PE::StdConfigs)
{
    return emptyText();
}
