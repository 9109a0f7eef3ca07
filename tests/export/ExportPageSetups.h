#ifndef KV_TESTS_EXPORT_PAGE_SETUPS_H
#define KV_TESTS_EXPORT_PAGE_SETUPS_H

// Page setups for export tests, filled directly in their stored attributes.

#include "DbPlotSettingsImpl.h"

namespace KvExportTest
{
inline OdDbPlotSettingsImpl* impl(const OdDbPlotSettingsPtr& settings)
{
    return OdDbPlotSettingsImpl::getImpl(settings.get());
}

// An A4 page setup (210 by 297 mm; margins left 5, bottom 10, right 15, top 20), not in a
// drawing.
inline OdDbPlotSettingsPtr a4PageSetup(int rotation, OdDbPlotSettings::PlotPaperUnits units)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* s = impl(settings);
    s->m_paperWidth = 210.0;
    s->m_paperHeight = 297.0;
    s->m_marginLeft = 5.0;
    s->m_marginBottom = 10.0;
    s->m_marginRight = 15.0;
    s->m_marginTop = 20.0;
    s->m_rotation = static_cast<OdInt16>(rotation);
    s->m_paperUnits = static_cast<OdInt16>(units);
    return settings;
}
// A page setup of the plot type, fitted to the paper and centred.
inline OdDbPlotSettingsPtr fitted(OdDbPlotSettingsPtr settings, int plotType)
{
    OdDbPlotSettingsImpl* s = impl(settings);
    s->m_plotType = static_cast<OdInt16>(plotType);
    s->setFlag(OdDbPlotSettings::kUseStandardScale, true);
    s->m_stdScaleType = 0;
    s->setFlag(OdDbPlotSettings::kPlotCentered, true);
    return settings;
}

// The A4 page setup above, of the plot type, fitted and centred.
inline OdDbPlotSettingsPtr fittedA4(int plotType, int shadePlot = 0)
{
    OdDbPlotSettingsPtr settings = fitted(a4PageSetup(0, OdDbPlotSettings::kMillimeters), plotType);
    impl(settings)->m_shadePlot = static_cast<OdInt16>(shadePlot);
    return settings;
}

// A sheet of width by height mm with margins of 10 mm, of the plot type, fitted and
// centred.
inline OdDbPlotSettingsPtr fittedSheet(double width, double height, int plotType = OdDbPlotSettings::kExtents)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* s = impl(settings);
    s->m_paperWidth = width;
    s->m_paperHeight = height;
    s->m_marginLeft = s->m_marginRight = s->m_marginTop = s->m_marginBottom = 10.0;
    s->m_paperUnits = OdDbPlotSettings::kMillimeters;
    return fitted(settings, plotType);
}
} // namespace KvExportTest

#endif
