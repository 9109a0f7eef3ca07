#ifndef KV_TESTS_PLOT_EVENT_LOG_H
#define KV_TESTS_PLOT_EVENT_LOG_H

// A plot reactor, registered while it lives, that records the events of the plot reactors as
// names ("endPage:2" with the sheet's cancel status).

#include "KvPlPlotReactor.h"
#include "KvPlPlotReactorMgr.h"

#include "RxObjectImpl.h"

#include <string>
#include <vector>

namespace KvTest
{
class EventLog : public OdStaticRxObject<CKvPlPlotReactor>
{
public:
    EventLog() { GetPlotReactorMgr()->addReactor(this); }
    ~EventLog() override { GetPlotReactorMgr()->removeReactor(this); }

    void beginPlot(CKvPlPlotProgress*, PlotType type) override { add("beginPlot:" + std::to_string(type)); }
    void beginDocument(CKvPlPlotInfo&, const wchar_t*, int, bool, const wchar_t*) override
    {
        add("beginDocument");
    }
    void beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool) override { add("beginPage"); }
    void endPage(CKvPlPlotProgress::SheetCancelStatus s) override { add("endPage:" + std::to_string(s)); }
    void endDocument(CKvPlPlotProgress::PlotCancelStatus) override { add("endDocument"); }
    void endPlot(CKvPlPlotProgress::PlotCancelStatus) override { add("endPlot"); }
    void plotCancelled() override { add("plotCancelled"); }

    std::vector<std::string> events;

private:
    void add(const std::string& event) { events.push_back(event); }
};
} // namespace KvTest

#endif
