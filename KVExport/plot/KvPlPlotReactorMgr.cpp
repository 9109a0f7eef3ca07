/*
 * Keeps the list of plot reactors and delivers each plot event to them. The fire_ methods all go
 * through one template, which walks a copy of the list and opens a DeliveryScope around each
 * callback. The scope records reactor and thread in m_deliveries, and removeReactor sleeps on
 * m_delivered until no other thread's record names its reactor. One mutex guards both lists; it is
 * not held during a callback, so a callback may add or remove reactors.
 */
#include "KvPlPlotReactorMgr.h"

#include <algorithm>

CKvPlPlotReactorMgrImp g_PlotReactorMgr;

CKvPlPlotReactorMgr* GetPlotReactorMgr()
{
    return &g_PlotReactorMgr;
}

CKvPlPlotReactorMgrImp* GetPlotReactorMgrImp()
{
    return &g_PlotReactorMgr;
}

CKvPlPlotReactorMgr::~CKvPlPlotReactorMgr() = default;

CKvPlPlotReactorMgrImp::CKvPlPlotReactorMgrImp() = default;

CKvPlPlotReactorMgrImp::~CKvPlPlotReactorMgrImp() = default;

void CKvPlPlotReactorMgrImp::addReactor(CKvPlPlotReactor* reactor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With A, B, C registered, adding A again gives B, C, A.
    auto found = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (found != m_reactors.end())
        m_reactors.erase(found);
    m_reactors.push_back(reactor);
}

void CKvPlPlotReactorMgrImp::removeReactor(CKvPlPlotReactor* reactor)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (found != m_reactors.end())
        m_reactors.erase(found);
    // The entry is erased before the wait, so no new delivery can begin. The wait gives up the
    // mutex while asleep, which lets a DeliveryScope end and delete its record.
    m_delivered.wait(lock, [&] { return !isDeliveredElsewhere(reactor); });
}

std::vector<CKvPlPlotReactor*> CKvPlPlotReactorMgrImp::reactors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reactors;
}

// The caller must hold m_mutex. Records of the calling thread do not count, otherwise a reactor
// removing itself inside an event would wait for itself.
bool CKvPlPlotReactorMgrImp::isDeliveredElsewhere(CKvPlPlotReactor* reactor) const
{
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(m_deliveries.begin(), m_deliveries.end(),
                       [&](const Delivery& delivery)
                       { return delivery.reactor == reactor && delivery.thread != self; });
}

// Marks one reactor as being told an event by this thread, when it is still registered.
class CKvPlPlotReactorMgrImp::DeliveryScope
{
public:
    DeliveryScope(const CKvPlPlotReactorMgrImp& manager, CKvPlPlotReactor* reactor)
        : m_manager(manager), m_reactor(reactor)
    {
        // Lookup and record share one lock; between two locks removeReactor could return and the
        // event would reach a deleted reactor.
        std::lock_guard<std::mutex> lock(m_manager.m_mutex);
        const auto& list = m_manager.m_reactors;
        m_registered = std::find(list.begin(), list.end(), reactor) != list.end();
        if (m_registered)
            m_manager.m_deliveries.push_back({reactor, std::this_thread::get_id()});
    }
    ~DeliveryScope()
    {
        if (!m_registered)
            return;
        {
            std::lock_guard<std::mutex> lock(m_manager.m_mutex);
            auto& deliveries = m_manager.m_deliveries;
            const std::thread::id self = std::this_thread::get_id();
            // The latest entry of this thread: events may nest.
            for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it)
                if (it->reactor == m_reactor && it->thread == self)
                {
                    // A reverse iterator's base() lies one element further on, hence the step
                    // first: for rbegin(), base() is end() and next(it).base() is the last
                    // element.
                    deliveries.erase(std::next(it).base());
                    break;
                }
        }
        // Removals of different reactors wait on the same condition, so all are woken and each
        // tests its own reactor.
        m_manager.m_delivered.notify_all();
    }
    bool registered() const { return m_registered; }

private:
    const CKvPlPlotReactorMgrImp& m_manager;
    CKvPlPlotReactor* m_reactor;
    bool m_registered = false;
};

template <typename Event> void CKvPlPlotReactorMgrImp::fire(Event event) const
{
    for (CKvPlPlotReactor* reactor : reactors())
    {
        if (!reactor)
            continue;
        // The destructor drops the record also when the event throws, so a later removal is not
        // left waiting.
        DeliveryScope scope(*this, reactor);
        if (scope.registered())
            event(*reactor);
    }
}

void CKvPlPlotReactorMgrImp::fire_beginPlot(CKvPlPlotProgress* progress, CKvPlPlotReactor::PlotType type)
{
    fire([&](CKvPlPlotReactor& reactor) { reactor.beginPlot(progress, type); });
}

void CKvPlPlotReactorMgrImp::fire_beginDocument(CKvPlPlotInfo& info, const wchar_t* documentName, int copies,
                                                bool plotToFile, const wchar_t* fileName)
{
    fire([&](CKvPlPlotReactor& reactor)
         { reactor.beginDocument(info, documentName, copies, plotToFile, fileName); });
}

void CKvPlPlotReactorMgrImp::fire_beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage)
{
    fire([&](CKvPlPlotReactor& reactor) { reactor.beginPage(pageInfo, info, lastPage); });
}

void CKvPlPlotReactorMgrImp::fire_endPage(CKvPlPlotProgress::SheetCancelStatus status)
{
    fire([&](CKvPlPlotReactor& reactor) { reactor.endPage(status); });
}

void CKvPlPlotReactorMgrImp::fire_endDocument(CKvPlPlotProgress::PlotCancelStatus status)
{
    fire([&](CKvPlPlotReactor& reactor) { reactor.endDocument(status); });
}

void CKvPlPlotReactorMgrImp::fire_endPlot(CKvPlPlotProgress::PlotCancelStatus status)
{
    fire([&](CKvPlPlotReactor& reactor) { reactor.endPlot(status); });
}

void CKvPlPlotReactorMgrImp::fire_plotCancelled()
{
    fire([](CKvPlPlotReactor& reactor) { reactor.plotCancelled(); });
}

void CKvPlPlotReactorMgrImp::fire_pageCancelled()
{
    fire([](CKvPlPlotReactor& reactor) { reactor.pageCancelled(); });
}
