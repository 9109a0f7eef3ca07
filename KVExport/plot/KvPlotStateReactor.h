#ifndef KV_PLOT_STATE_REACTOR_H
#define KV_PLOT_STATE_REACTOR_H

#include "KvExportDefs.h"
#include "KvPlPlotReactor.h"

#include "RxObjectImpl.h"

#include <atomic>

// The library's own plot reactor. It keeps the process's plot state (0 no plot, 1 or 2
// while a plot runs, after the host's plot setting), keeps the run's progress object alive
// with a heartbeat at every event and turns a cancelled progress into OdEdCancel, so that
// the running plot stops.
//
// Plots and previews run on several threads at once, so the progress object is remembered
// per thread (each run is cancelled through its own progress only), and preview runs do not
// change the plot state: GetProcessPlotState() tells about plots only.
class KVEXPORT_API CKvPlotStateReactor : public OdStaticRxObject<CKvPlPlotReactor>
{
public:
    // Installs the reactor once; true.
    static bool init();
    static void uninit();
    static int plotState();

    void beginPlot(CKvPlPlotProgress* progress, PlotType type) override;
    void beginDocument(CKvPlPlotInfo& info, const wchar_t* documentName, int copies, bool plotToFile,
                       const wchar_t* fileName) override;
    void beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage) override;
    void endPage(CKvPlPlotProgress::SheetCancelStatus status) override;
    void endDocument(CKvPlPlotProgress::PlotCancelStatus status) override;
    void endPlot(CKvPlPlotProgress::PlotCancelStatus status) override;
    void plotCancelled() override;

    static CKvPlotStateReactor* m_currentStateReactor;
    static bool m_bReactorAdded;

private:
    // Heartbeat of this thread's progress, then OdEdCancel when it reports a cancelled plot.
    void checkCancel();
    void endState();

    std::atomic<int> m_plotState{0};
};

// Installs the plot-state reactor (module start-up); true.
KVEXPORT_API bool InitPlotState();
// Removes it (module shut-down).
KVEXPORT_API void UninitPlotState();
// The plot state of the installed reactor; 0 when none is installed.
KVEXPORT_API int GetProcessPlotState();

#endif
