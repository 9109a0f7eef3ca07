#ifndef KV_LAYOUT_STATE_H
#define KV_LAYOUT_STATE_H

#include "KvExportDefs.h"
#include "KvPlPlotInfo.h"

#include "DbLayout.h"

#include <functional>
#include <utility>

class OdGsView;

// Applies a job's page setups to its layouts for the time of one plot or export and puts
// the layouts back afterwards. The constructor keeps a copy of each layout, applies the
// page setup chosen for it (a paper-space layout keeps its annotation visibility), puts
// the model layout's active viewport on the graphics view that the host's database keeps
// for it, and switches the host's layout reactors off; the destructor restores every
// layout from its copy and every viewport's view while the reactors are still off.
//
// States nest (a device's document step holds one inside the plot run's, and previews run
// on worker threads): the reactors go off with the first state of the process and on again
// only when the last one ends.
//
// Ids that do not open as layouts are skipped. The layout ids must be distinct.
class KVEXPORT_API CKvLayoutState
{
public:
    // Layout i gets override page setup i when the plot info has exactly one per layout,
    // else every layout gets the validated page setup.
    CKvLayoutState(KvLayoutIdArray layoutIds, const CKvPlPlotInfo& info);
    // Layout i gets page setup i; the list holds at least one page setup per layout.
    CKvLayoutState(KvLayoutIdArray layoutIds, const KvPlotSettingsArray& plotSettings);
    // One layout; a null page setup leaves its settings as they are.
    CKvLayoutState(OdDbObjectId layoutId, const OdDbPlotSettings* plotSettings);
    ~CKvLayoutState();

    // How many states are alive in the process.
    static int activeStates();

private:
    CKvLayoutState(const CKvLayoutState&) = delete;
    CKvLayoutState& operator=(const CKvLayoutState&) = delete;

    // Saves layout i and applies the page setup to it.
    // Saves and sets up every layout with the page setup chosen for its position; when one
    // throws, the layouts changed so far are put back before the exception goes on.
    void applyAll(const std::function<const OdDbPlotSettings*(unsigned)>& pageSetupFor);
    void apply(int index, const OdDbPlotSettings* plotSettings);
    // Puts every saved layout and viewport view back.
    void restore();
    // Shows the model layout's active viewport with the view that the host's database keeps
    // for it, saving the viewport's own view; nothing when it already shows that view, or
    // for a database of another class or an active viewport that is no viewport record.
    void kvBackupGsView(OdDbLayoutPtr layout);
    // After the last layout: the layout reactors go off.
    void enter();

    KvLayoutIdArray m_layoutIds;
    OdArray<OdDbLayoutPtr, OdObjectsAllocator<OdDbLayoutPtr>> m_savedLayouts;
    // Viewport records and the views they had, in the order they were replaced.
    typedef std::pair<OdDbObjectId, OdGsView*> SavedView;
    OdArray<SavedView, OdObjectsAllocator<SavedView>> m_savedViews;
};

#endif
