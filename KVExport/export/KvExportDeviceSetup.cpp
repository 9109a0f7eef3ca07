// Setting a drawing device up for a job: views, shading, plot styles, view and clip region.

#include "KvExportSettings.h"

#include <QtGlobal>

#include <algorithm>

unsigned int CKvExportSettings::GetShadeDPI(unsigned int dpi, unsigned int maxDpi,
                                            OdDbPlotSettings::ShadePlotResLevel level, int customDpi)
{
    // Compared as signed 32-bit values.
    const int device = static_cast<int>(dpi);
    const int maximum = static_cast<int>(maxDpi);
    switch (level)
    {
    case OdDbPlotSettings::kDraft:
        return static_cast<unsigned int>(std::min(device / 12, 50));
    case OdDbPlotSettings::kPreview:
        return static_cast<unsigned int>(std::min(device / 4, 150));
    case OdDbPlotSettings::kNormal:
        return static_cast<unsigned int>(std::min(device / 2, 300));
    case OdDbPlotSettings::kPresentation:
        return static_cast<unsigned int>(std::min(device, 600));
    case OdDbPlotSettings::kMaximum:
        return maxDpi;
    case OdDbPlotSettings::kCustom:
        return static_cast<unsigned int>(std::min(maximum, customDpi));
    }
    return 0;
}

DPI CKvExportSettings::GetShadeDPI(const DPI& dpi, const DPI& maxDpi,
                                   OdDbPlotSettings::ShadePlotResLevel level, const DPI& customDpi)
{
    DPI result;
    result.x = GetShadeDPI(static_cast<unsigned int>(qRound(dpi.x)),
                           static_cast<unsigned int>(qRound(maxDpi.x)), level, qRound(customDpi.x));
    result.y = GetShadeDPI(static_cast<unsigned int>(qRound(dpi.y)),
                           static_cast<unsigned int>(qRound(maxDpi.y)), level, qRound(customDpi.y));
    return result;
}
