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
    auto found = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (found != m_reactors.end())
        m_reactors.erase(found);
    m_reactors.push_back(reactor);
}

void CKvPlPlotReactorMgrImp::removeReactor(CKvPlPlotReactor* reactor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (found != m_reactors.end())
        m_reactors.erase(found);
}

std::vector<CKvPlPlotReactor*> CKvPlPlotReactorMgrImp::reactors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reactors;
}

template <typename Event> void CKvPlPlotReactorMgrImp::fire(Event event) const
{
    for (CKvPlPlotReactor* reactor : reactors())
        if (reactor)
            event(*reactor);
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
