#include "KvLayoutState.h"

#include "DbLayoutManager.h"
#include "KvCommandHost.h"

#include <mutex>

namespace
{
// The states alive in the process; the layout reactors are off while it is not 0.
std::mutex g_stateMutex;
int g_activeStates = 0;
} // namespace

CKvLayoutState::CKvLayoutState(KvLayoutIdArray layoutIds, const CKvPlPlotInfo& info) : m_layoutIds(layoutIds)
{
    const KvPlotSettingsArray& overrides = info.overrideSettingsArray();
    const bool onePerLayout = overrides.size() == m_layoutIds.size();
    m_savedLayouts.resize(m_layoutIds.size());
    for (unsigned i = 0; i < m_layoutIds.size(); ++i)
        apply(int(i), onePerLayout ? overrides[i].get() : info.validatedSettings());
    enter();
}

CKvLayoutState::CKvLayoutState(KvLayoutIdArray layoutIds, const KvPlotSettingsArray& plotSettings)
    : m_layoutIds(layoutIds)
{
    m_savedLayouts.resize(m_layoutIds.size());
    for (unsigned i = 0; i < m_layoutIds.size(); ++i)
        apply(int(i), plotSettings.at(i).get());
    enter();
}

CKvLayoutState::CKvLayoutState(OdDbObjectId layoutId, const OdDbPlotSettings* plotSettings)
{
    m_layoutIds.append(layoutId);
    m_savedLayouts.resize(1);
    apply(0, plotSettings);
    enter();
}

void CKvLayoutState::apply(int index, const OdDbPlotSettings* plotSettings)
{
    OdDbLayoutPtr layout = OdDbLayout::cast(m_layoutIds[index].openObject(OdDb::kForWrite).get());
    if (layout.isNull())
        return;
    OdDbLayoutPtr saved = OdDbLayout::createObject();
    saved->copyFrom(layout.get());
    m_savedLayouts[index] = saved;
    // Only the plot settings: a page setup that is itself a layout (the validated one is a
    // copy of the first layout) must not give this layout its name and block.
    if (plotSettings)
        layout->OdDbPlotSettings::copyFrom(plotSettings);
}

void CKvLayoutState::enter()
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    if (g_activeStates++ == 0)
        kvSetLayoutReactorsEnabled(GetKvLayoutManager(), false);
}

CKvLayoutState::~CKvLayoutState()
{
    for (unsigned i = 0; i < m_layoutIds.size(); ++i)
    {
        if (m_savedLayouts[i].isNull())
            continue;
        OdDbLayoutPtr layout = OdDbLayout::cast(m_layoutIds[i].openObject(OdDb::kForWrite).get());
        if (!layout.isNull())
            layout->copyFrom(m_savedLayouts[i].get());
    }
    std::lock_guard<std::mutex> lock(g_stateMutex);
    if (--g_activeStates == 0)
        kvSetLayoutReactorsEnabled(GetKvLayoutManager(), true);
}

int CKvLayoutState::activeStates()
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    return g_activeStates;
}
