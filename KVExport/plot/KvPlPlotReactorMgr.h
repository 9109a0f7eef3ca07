#ifndef KV_PL_PLOT_REACTOR_MGR_H
#define KV_PL_PLOT_REACTOR_MGR_H

#include "KvExportDefs.h"
#include "KvPlPlotReactor.h"

#include <mutex>
#include <vector>

// Where the host registers its plot reactors.
class KVEXPORT_API CKvPlPlotReactorMgr
{
public:
    virtual void addReactor(CKvPlPlotReactor* reactor) = 0;
    virtual void removeReactor(CKvPlPlotReactor* reactor) = 0;
    virtual ~CKvPlPlotReactorMgr();
};

// The process's reactor list (pointers, not owned; each at most once) and the engines'
// fire calls. The list is guarded: each fire call works on a copy taken under the lock, so
// reactors may be added and removed from any thread, also while another thread's plot or
// preview fires events (a reactor removed meanwhile may still get that one event). A reactor
// may add or remove reactors from inside an event; that takes effect with the next event.
class KVEXPORT_API CKvPlPlotReactorMgrImp : public CKvPlPlotReactorMgr
{
public:
    CKvPlPlotReactorMgrImp();
    ~CKvPlPlotReactorMgrImp() override;

    // Appends the reactor at the end; one already registered moves to the end.
    void addReactor(CKvPlPlotReactor* reactor) override;
    // Removes it, keeping the order of the others; nothing when it is not registered.
    void removeReactor(CKvPlPlotReactor* reactor) override;
    std::vector<CKvPlPlotReactor*> reactors() const;

    // Each tells every registered reactor in list order, skipping null entries. An
    // exception of a reactor ends the call; later reactors do not hear the event.
    void fire_beginPlot(CKvPlPlotProgress* progress, CKvPlPlotReactor::PlotType type);
    void fire_beginDocument(CKvPlPlotInfo& info, const wchar_t* documentName, int copies, bool plotToFile,
                            const wchar_t* fileName);
    void fire_beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage);
    void fire_endPage(CKvPlPlotProgress::SheetCancelStatus status);
    void fire_endDocument(CKvPlPlotProgress::PlotCancelStatus status);
    void fire_endPlot(CKvPlPlotProgress::PlotCancelStatus status);
    void fire_plotCancelled();
    void fire_pageCancelled();

private:
    CKvPlPlotReactorMgrImp(const CKvPlPlotReactorMgrImp&) = delete;
    CKvPlPlotReactorMgrImp& operator=(const CKvPlPlotReactorMgrImp&) = delete;

    template <typename Event> void fire(Event event) const;

    mutable std::mutex m_mutex;
    std::vector<CKvPlPlotReactor*> m_reactors;
};

// The one reactor manager of the process, from library load to unload.
extern KVEXPORT_API CKvPlPlotReactorMgrImp g_PlotReactorMgr;
KVEXPORT_API CKvPlPlotReactorMgr* GetPlotReactorMgr();
KVEXPORT_API CKvPlPlotReactorMgrImp* GetPlotReactorMgrImp();

#endif
