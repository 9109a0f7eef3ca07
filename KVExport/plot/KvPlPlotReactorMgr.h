#ifndef KV_PL_PLOT_REACTOR_MGR_H
#define KV_PL_PLOT_REACTOR_MGR_H

#include "KvExportDefs.h"
#include "KvPlPlotReactor.h"

#include <condition_variable>
#include <mutex>
#include <thread>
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
// fire calls. Reactors may be added and removed from any thread, also while another
// thread's plot or preview fires events. A fire call tells the reactors registered when it
// began, skipping one removed meanwhile; removeReactor waits until events that other
// threads are delivering to that reactor have left it, so the host may delete the reactor
// once removeReactor returns. A reactor may add or remove reactors from inside an event (a
// reactor removing itself does not wait for its own event); an added one hears the next.
class KVEXPORT_API CKvPlPlotReactorMgrImp : public CKvPlPlotReactorMgr
{
public:
    CKvPlPlotReactorMgrImp();
    ~CKvPlPlotReactorMgrImp() override;

    // Appends the reactor at the end; one already registered moves to the end.
    void addReactor(CKvPlPlotReactor* reactor) override;
    // Removes it, keeping the order of the others; nothing when it is not registered. Waits
    // until no other thread is inside one of its events.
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
    // A reactor that a thread is telling an event.
    struct Delivery
    {
        CKvPlPlotReactor* reactor;
        std::thread::id thread;
    };
    class DeliveryScope;
    bool isDeliveredElsewhere(CKvPlPlotReactor* reactor) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_delivered;
    std::vector<CKvPlPlotReactor*> m_reactors;
    mutable std::vector<Delivery> m_deliveries;
};

// The one reactor manager of the process, from library load to unload.
extern KVEXPORT_API CKvPlPlotReactorMgrImp g_PlotReactorMgr;
KVEXPORT_API CKvPlPlotReactorMgr* GetPlotReactorMgr();
KVEXPORT_API CKvPlPlotReactorMgrImp* GetPlotReactorMgrImp();

#endif
