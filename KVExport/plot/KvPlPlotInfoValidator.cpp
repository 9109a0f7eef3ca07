#include "KvPlPlotInfoValidator.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfo.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvSystemServices.h"

#include <cmath>

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotInfoValidator, CKvPlObject, RXIMPL_CONSTR)

namespace
{
bool isZeroLength(double value)
{
    return std::fabs(value) <= 1e-10;
}

OdDbPlotSettingsValidator* hostValidator()
{
    CKvHostApp* host = GetKvSystemServices()->hostApp();
    return host ? host->plotSettingsValidator() : nullptr;
}

// The page setup that the job plots with: a private layout that carries the drawing layout
// merged with the override page setup. An override that is a layout is copied whole; a
// plain page setup gives its plot settings and the drawing layout keeps its identity.
OdDbLayoutPtr mergedPageSetup(const OdDbLayout& layout, const OdDbPlotSettings* overrideSettings)
{
    OdDbLayoutPtr merged = OdDbLayout::createObject();
    const bool overrideIsLayout = overrideSettings && !OdDbLayout::cast(overrideSettings).isNull();
    if (!overrideIsLayout)
        merged->copyFrom(&layout);
    if (overrideSettings)
        merged->copyFrom(overrideSettings);
    return merged;
}
} // namespace

int CKvPlPlotInfoValidatorImp::validate(CKvPlPlotInfo& info) const
{
    OdDbPlotSettingsValidator* validator = hostValidator();
    info.impl()->SetIsValidated(false);

    OdDbObjectPtr object = info.layout().openObject(OdDb::kForRead);
    OdDbLayoutPtr layout = OdDbLayout::cast(object.get());
    if (layout.isNull())
        return 4;

    OdDbLayoutPtr merged = mergedPageSetup(*layout, info.overrideSettings());

    double width = 0.0;
    double height = 0.0;
    merged->getPlotPaperSize(width, height);
    if (validator &&
        (merged->getCanonicalMediaName().isEmpty() || isZeroLength(width) || isZeroLength(height)))
        validator->setClosestMediaName(merged.get(), width, height, merged->plotPaperUnits(), false);
    info.setValidatedSettings(merged.get());

    CKvPlPlotConfig config;
    if (info.deviceOverride())
        config.copyFrom(info.deviceOverride());
    else if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
    {
        // The copy holds the device; under the lock no other thread frees it first.
        CKvMutex::Locker lock = manager->lockScoped();
        const CKvString deviceName = merged->getPlotCfgName();
        CKvPlPlotConfig* current = manager->getCurrentConfig();
        if (!current || current->deviceName() != deviceName)
            manager->setCurrentConfig(deviceName);
        if (CKvPlPlotConfig* now = manager->getCurrentConfig())
            config.copyFrom(now);
    }
    info.setValidatedConfig(&config);
    info.impl()->SetIsValidated(true);
    return 0;
}

CKvPlPlotInfoValidator::CKvPlPlotInfoValidator() : CKvPlObject(new CKvPlPlotInfoValidatorImp) {}

CKvPlPlotInfoValidator::CKvPlPlotInfoValidator(CKvPlSystemInternals* impl) : CKvPlObject(impl) {}

int CKvPlPlotInfoValidator::validate(CKvPlPlotInfo& info)
{
    return static_cast<const CKvPlPlotInfoValidatorImp*>(m_pImpl)->validate(info);
}

bool CKvPlPlotInfoValidator::isCustomPossible(CKvPlPlotInfo&) const
{
    return false;
}
