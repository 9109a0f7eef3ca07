#ifndef KV_PL_PLOT_PROGRESS_H
#define KV_PL_PLOT_PROGRESS_H

#include "KvExportDefs.h"

#include "KvString.h"

// The progress and cancellation interface of a plot run. The engine reads the cancel
// statuses for its end events, the plot-state reactor keeps it alive with heartbeat() and
// asks whether the plot was cancelled, and the run drives its sheet progress. An
// implementation may throw OdEdCancel from its own operations when the user cancels.
class KVEXPORT_API CKvPlPlotProgress
{
public:
    // 0 not cancelled; any other value cancelled.
    enum PlotCancelStatus
    {
        kPlotNotCancelled = 0,
        kPlotCancelledByCaller = 1,
        kPlotCancelledByCancelAllButton = 2
    };
    enum SheetCancelStatus
    {
        kSheetNotCancelled = 0,
        kSheetCanceledByCaller = 1,
        kSheetCanceledByCancelButton = 2
    };

    virtual bool isPlotCancelled() const = 0;
    virtual void setPlotCancelStatus(PlotCancelStatus status) = 0;
    virtual PlotCancelStatus plotCancelStatus() const = 0;
    virtual void setPlotProgressRange(int min, int max) = 0;
    virtual void getPlotProgressRange(int& min, int& max) const = 0;
    virtual void setPlotProgressPos(int pos) = 0;
    virtual int plotProgressPos() const = 0;
    virtual bool isSheetCancelled() const = 0;
    virtual void setSheetCancelStatus(SheetCancelStatus status) = 0;
    virtual SheetCancelStatus sheetCancelStatus() const = 0;
    virtual void setSheetProgressRange(int min, int max) = 0;
    virtual void getSheetProgressRange(int& min, int& max) const = 0;
    virtual void setSheetProgressPos(int pos) = 0;
    virtual int sheetProgressPos() const = 0;
    virtual bool setIsVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual bool setStatusMsgString(const wchar_t* text) = 0;
    virtual bool getStatusMsgString(wchar_t*& text) const = 0;
    virtual void heartbeat() = 0;
    virtual bool onBeginPlot() = 0;
    virtual bool onEndPlot() = 0;
    virtual bool onBeginSheet() = 0;
    virtual bool onEndSheet() = 0;
};

// The plot progress dialog's wider interface: its texts, the single-sheet switch and its end.
class KVEXPORT_API CKvPlPlotProgressDialog : public CKvPlPlotProgress
{
public:
    // Selects one of the dialog's texts. The progress dialog takes indices 0 to 9: 0 its
    // title, 3 and 6 its status line, 4 its sheet caption, 8 its Cancel Sheet button; the
    // others change nothing.
    enum PlotMSGIndex
    {
        kDialogTitle = 0,
        kSheetProgressCaption = 1,
        kSheetSetProgressCaption = 2,
        kMsgCancelling = 3,
        kMsgCancellingCurrent = 4,
        kCancelSheetBtnMsg = 5,
        kCancelJobBtnMsg = 6,
        kMsgCount = 7
    };

    virtual bool setPlotMsgString(PlotMSGIndex index, const CKvString& text) = 0;
    virtual bool getPlotMsgString(PlotMSGIndex index, CKvString& text) const = 0;
    virtual bool isSingleSheetPlot() const = 0;
    // Ends the object; the dialog schedules its own deletion.
    virtual void destroy() = 0;
};

// Makes the plot progress dialog, hidden, for a parent window (a platform window id; the
// host's main window when it names none) and hands it out for the host to pass to a plot
// engine. The host ends it with destroy().
KVEXPORT_API CKvPlPlotProgressDialog* CreatePlotProgressDialog(unsigned long long parentWindowId, bool flag,
                                                               int sheetCount,
                                                               void (*callback)(CKvPlPlotProgressDialog*),
                                                               bool flag2);

#endif
