#pragma once

// The page setup the benchmarks plot with.

#include "DbPlotSettings.h"
#include "DbPlotSettingsValidator.h"

namespace KvBench
{
// An A3 landscape sheet (1654 by 1169 pixels at 100 DPI), the drawing's extents fitted.
inline OdDbPlotSettingsPtr a3PageSetup()
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    validator->setPlotPaperSize(settings.get(), 420.0, 297.0);
    validator->setPlotPaperMargins(settings.get(), 5.0, 5.0, 5.0, 5.0);
    validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
    validator->setUseStandardScale(settings.get(), true);
    validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
    validator->setPlotCentered(settings.get(), true);
    return settings;
}
} // namespace KvBench
