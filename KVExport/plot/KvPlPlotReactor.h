#ifndef KV_PL_PLOT_REACTOR_H
#define KV_PL_PLOT_REACTOR_H

#include "KvExportDefs.h"
#include "KvPlPlotProgress.h"

#include "RxObject.h"

class CKvPlPlotInfo;
class CKvPlPlotPageInfo;

// Told by every plot engine what it is doing. Each event does nothing here; a reactor
// overrides the events it wants. Events arrive from the plot command's thread and from
// preview worker threads, so a reactor must accept them from any thread.
class KVEXPORT_API CKvPlPlotReactor : public OdRxObject
{
public:
    enum PlotType
    {
        kPlot = 0,
        kPreview = 1,
        kBackgroundPackaging = 2
    };

    virtual void beginPlot(CKvPlPlotProgress* progress, PlotType type);
    virtual void beginDocument(CKvPlPlotInfo& info, const wchar_t* documentName, int copies, bool plotToFile,
                               const wchar_t* fileName);
    virtual void beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage);
    virtual void endPage(CKvPlPlotProgress::SheetCancelStatus status);
    virtual void endDocument(CKvPlPlotProgress::PlotCancelStatus status);
    virtual void endPlot(CKvPlPlotProgress::PlotCancelStatus status);
    virtual void plotCancelled();
    virtual void pageCancelled();
};

#endif
