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
} // namespace KvExportTest

#endif
