/*
 * Translates plot events into a process-wide plot state and a cancellation check for each thread.
 * beginPlot stores the progress object in thread-local data and the later events read it there, so
 * a run must fire its events on the thread that began it. A mutex guards the single instance,
 * while the state is atomic because events write it without that mutex.
 */
#include "KvPlotStateReactor.h"

#include "KvPlPlotReactorMgr.h"

#include "EdCancel.h"
#include "KvSystemServices.h"
#include "OdAlloc.h"

#include <mutex>
#include <new>

CKvPlotStateReactor* CKvPlotStateReactor::m_currentStateReactor = nullptr;
bool CKvPlotStateReactor::m_bReactorAdded = false;

namespace
{
// Installing and removing the reactor.
std::mutex g_installMutex;

// The run of this thread, as its last beginPlot told it.
struct ThreadRun
{
    CKvPlPlotProgress* progress = nullptr;
    bool preview = false;
};
thread_local ThreadRun t_run;

OdInt16 hostPlotSetting()
{
    CKvHostApp* host = GetKvSystemServices()->hostApp();
    // Without a host application the setting counts as 0, which beginPlot turns into state 1.
    return host ? host->plotSetting() : 0;
}
} // namespace

bool CKvPlotStateReactor::init()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (m_bReactorAdded)
        return true;
    // Built by placement new in odrxAlloc memory, so uninit must run the destructor and call
    // odrxFree instead of using delete.
    void* memory = odrxAlloc(sizeof(CKvPlotStateReactor));
    if (!memory)
        throw std::bad_alloc();
    m_currentStateReactor = new (memory) CKvPlotStateReactor;
    GetPlotReactorMgr()->addReactor(m_currentStateReactor);
    m_bReactorAdded = true;
    return true;
}

void CKvPlotStateReactor::uninit()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!m_bReactorAdded)
        return;
    // Comes first because it waits until other threads have left the reactor's events. The install
    // mutex is held meanwhile, so those events must not take it.
    GetPlotReactorMgr()->removeReactor(m_currentStateReactor);
    m_bReactorAdded = false;
    m_currentStateReactor->~CKvPlotStateReactor();
    odrxFree(m_currentStateReactor);
    m_currentStateReactor = nullptr;
}

int CKvPlotStateReactor::plotState()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    // The lock keeps uninit from destroying the reactor between the test and the load.
    return m_currentStateReactor ? m_currentStateReactor->m_plotState.load() : 0;
}

void CKvPlotStateReactor::checkCancel()
{
    CKvPlPlotProgress* progress = t_run.progress;
    if (!progress)
        return;
    // The heartbeat precedes the test, so a cancellation noted during it takes effect at this
    // event.
    progress->heartbeat();
    if (progress->isPlotCancelled())
        throw OdEdCancel();
}

void CKvPlotStateReactor::endState()
{
    if (!t_run.preview)
        m_plotState = 0;
}

void CKvPlotStateReactor::beginPlot(CKvPlPlotProgress* progress, PlotType type)
{
    t_run.progress = progress;
    t_run.preview = type == kPreview;
    if (!t_run.preview)
    {
        const OdInt16 setting = hostPlotSetting();
        // Settings 0 and 2 give state 1; others, such as 1 or 3, give 2.
        m_plotState = (setting == 0 || setting == 2) ? 1 : 2;
    }
    checkCancel();
}

void CKvPlotStateReactor::beginDocument(CKvPlPlotInfo&, const wchar_t*, int, bool, const wchar_t*)
{
    checkCancel();
}

void CKvPlotStateReactor::beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool)
{
    checkCancel();
}

void CKvPlotStateReactor::endPage(CKvPlPlotProgress::SheetCancelStatus)
{
    checkCancel();
}

void CKvPlotStateReactor::endDocument(CKvPlPlotProgress::PlotCancelStatus)
{
    checkCancel();
}

void CKvPlotStateReactor::endPlot(CKvPlPlotProgress::PlotCancelStatus)
{
    // Cleared before the check, since a throw would otherwise leave the process marked as
    // plotting.
    endState();
    checkCancel();
}

void CKvPlotStateReactor::plotCancelled()
{
    endState();
}

bool InitPlotState()
{
    return CKvPlotStateReactor::init();
}

void UninitPlotState()
{
    CKvPlotStateReactor::uninit();
}

int GetProcessPlotState()
{
    return CKvPlotStateReactor::plotState();
}
