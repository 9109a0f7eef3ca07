/*
 * Lends page setups to layouts and takes them back. Each constructor only decides which page setup
 * belongs to which position; applyAll then saves and changes the layouts one by one and finally
 * counts the state in. The destructor reverses this, restoring first and counting out last. The
 * process-wide count behind g_stateMutex decides when the layout reactors are switched.
 */
#include "KvLayoutState.h"

#include "DbLayoutManager.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"
#include "KvSystemServices.h"

#include <mutex>

namespace
{
// The states alive in the process; the layout reactors are off while it is not 0.
std::mutex g_stateMutex;
int g_activeStates = 0;

OdDbLayoutManager* hostLayoutManager()
{
    CKvHostApp* app = GetKvSystemServices()->hostApp();
    return app ? app->layoutManager() : nullptr;
}

OdDbViewportTableRecordPtr openViewport(const OdDbObjectId& viewportId)
{
    return OdDbViewportTableRecord::cast(viewportId.openObject(OdDb::kForRead).get());
}
} // namespace

CKvLayoutState::CKvLayoutState(KvLayoutIdArray layoutIds, const CKvPlPlotInfo& info) : m_layoutIds(layoutIds)
{
    const KvPlotSettingsArray& overrides = info.overrideSettingsArray();
    // With 3 layouts, 3 overrides are matched by position, while 2 overrides are ignored and all 3
    // layouts get the validated page setup.
    const bool onePerLayout = overrides.size() == m_layoutIds.size();
    applyAll([&](unsigned i) { return onePerLayout ? overrides[i].get() : info.validatedSettings(); });
}

CKvLayoutState::CKvLayoutState(KvLayoutIdArray layoutIds, const KvPlotSettingsArray& plotSettings)
    : m_layoutIds(layoutIds)
{
    applyAll([&](unsigned i) { return plotSettings.at(i).get(); });
}

CKvLayoutState::CKvLayoutState(OdDbObjectId layoutId, const OdDbPlotSettings* plotSettings)
{
    m_layoutIds.append(layoutId);
    applyAll([plotSettings](unsigned) { return plotSettings; });
}

void CKvLayoutState::applyAll(const std::function<const OdDbPlotSettings*(unsigned)>& pageSetupFor)
{
    // Sized before anything is changed, so restore can index every position; entries not reached
    // yet are null and are skipped.
    m_savedLayouts.resize(m_layoutIds.size());
    try
    {
        for (unsigned i = 0; i < m_layoutIds.size(); ++i)
            apply(int(i), pageSetupFor(i));
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the layouts are
        // put back here. enter has not run either, so the count needs no correction.
        restore();
        throw;
    }
    enter();
}

void CKvLayoutState::apply(int index, const OdDbPlotSettings* plotSettings)
{
    OdDbLayoutPtr layout = OdDbLayout::cast(m_layoutIds[index].openObject(OdDb::kForWrite).get());
    if (layout.isNull())
        return;
    OdDbLayoutPtr saved = OdDbLayout::createObject();
    saved->copyFrom(layout.get());
    // Stored before the layout is touched, so an exception in a later step still finds the copy to
    // restore from.
    m_savedLayouts[index] = saved;
    // Only the plot settings: a page setup that is itself a layout (the validated one is a
    // copy of the first layout) must not give this layout its name and block.
    if (plotSettings)
        layout->OdDbPlotSettings::copyFrom(plotSettings);
    OdDbDatabase* database = layout->database();
    // The model layout is recognised by its block, not by its name.
    if (database && layout->getBlockTableRecordId() == database->getModelSpaceId())
        kvBackupGsView(layout);
    else
        layout->setAnnoAllVisible(saved->annoAllVisible());
}

void CKvLayoutState::kvBackupGsView(OdDbLayoutPtr layout)
{
    CKvDatabasePtr database = CKvDatabase::cast(layout->database());
    if (database.isNull())
        return;
    const OdDbObjectId viewportId = layout->activeViewportId();
    OdDbViewportTableRecordPtr viewport = openViewport(viewportId);
    if (viewport.isNull())
        return;
    OdGsView* hostView = database->gsViewForViewport(viewportId);
    if (hostView == viewport->gsView())
        return;
    // The old view is kept as a plain pointer without a reference, so it has to outlive this
    // state.
    m_savedViews.append(SavedView(viewportId, viewport->gsView()));
    viewport->setGsView(hostView);
}

void CKvLayoutState::enter()
{
    // The lock is held across the switch so that count and reactors change together; otherwise one
    // thread's last state could turn them on after another's first had turned them off. With
    // nested states the count goes 0, 1, 2, 1, 0 and only the outer steps switch. The switch must
    // not create or end a state, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_stateMutex);
    if (g_activeStates++ == 0)
        kvSetLayoutReactorsEnabled(hostLayoutManager(), false);
}

CKvLayoutState::~CKvLayoutState()
{
    restore();
    std::lock_guard<std::mutex> lock(g_stateMutex);
    if (--g_activeStates == 0)
        kvSetLayoutReactorsEnabled(hostLayoutManager(), true);
}

void CKvLayoutState::restore()
{
    for (unsigned i = 0; i < m_layoutIds.size(); ++i)
    {
        if (m_savedLayouts[i].isNull())
            continue;
        OdDbLayoutPtr layout = OdDbLayout::cast(m_layoutIds[i].openObject(OdDb::kForWrite).get());
        if (!layout.isNull())
            layout->copyFrom(m_savedLayouts[i].get());
    }
    for (const SavedView& saved : m_savedViews)
    {
        OdDbViewportTableRecordPtr viewport = openViewport(saved.first);
        if (!viewport.isNull())
            viewport->setGsView(saved.second);
    }
}

int CKvLayoutState::activeStates()
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    return g_activeStates;
}
