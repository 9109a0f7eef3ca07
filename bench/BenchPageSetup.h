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

// A device's whole paper (A3 in millimetres, or 1600 by 1200 pixels for a raster device)
// with no margins, the drawing's extents fitted and centred.
inline OdDbPlotSettingsPtr devicePageSetup(const char* device, const wchar_t* media, bool raster)
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = a3PageSetup();
    validator->setPlotCfgName(settings.get(), OdString(device), OdString(media));
    validator->setPlotPaperUnits(settings.get(), raster ? OdDbPlotSettings::kPixels : OdDbPlotSettings::kMillimeters);
    if (raster)
        validator->setPlotPaperSize(settings.get(), 1600.0, 1200.0);
    else
        validator->setPlotPaperSize(settings.get(), 420.0, 297.0);
    validator->setPlotPaperMargins(settings.get(), 0.0, 0.0, 0.0, 0.0);
    return settings;
}
} // namespace KvBench
