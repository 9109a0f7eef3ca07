#ifndef KV_DLG_PLOT_PROGRESS_IMPL_H
#define KV_DLG_PLOT_PROGRESS_IMPL_H

#include "KvExportDefs.h"
#include "KvPlPlotProgress.h"

#include "KvDialog.h"
#include "KvString.h"

class Ui_PlotProgress;

// The window that shows a plot's progress and lets the user cancel a sheet. Every progress
// call repaints it, lets the GUI process pending events and, once the plot is cancelled,
// throws OdEdCancel so that the plot unwinds. The plot that reports to it runs on the GUI
// thread.
class KVEXPORT_API CKvDlgPlotProgressImpl : public CKvDialog, public CKvPlPlotProgressDialog
{
    Q_OBJECT

public:
    // The first flag is not used; the callback (may be null) is called with the dialog when
    // its Help button is clicked. The dialog starts hidden.
    CKvDlgPlotProgressImpl(QWidget* parent, bool flag, int sheetCount,
                           void (*callback)(CKvPlPlotProgressDialog*), bool showCancelSheet);
    ~CKvDlgPlotProgressImpl() override;

    bool isPlotCancelled() const override;
    void setPlotCancelStatus(PlotCancelStatus status) override;
    PlotCancelStatus plotCancelStatus() const override;
    void setPlotProgressRange(int min, int max) override;
    void getPlotProgressRange(int& min, int& max) const override;
    void setPlotProgressPos(int pos) override;
    int plotProgressPos() const override;
    bool isSheetCancelled() const override;
    void setSheetCancelStatus(SheetCancelStatus status) override;
    SheetCancelStatus sheetCancelStatus() const override;
    void setSheetProgressRange(int min, int max) override;
    void getSheetProgressRange(int& min, int& max) const override;
    void setSheetProgressPos(int pos) override;
    int sheetProgressPos() const override;
    bool setIsVisible(bool visible) override;
    // Not hidden in Qt's sense: a covered or minimised dialog still counts.
    bool isVisible() const override;
    bool setStatusMsgString(const wchar_t* text) override;
    // The characters stay valid until the next call or the dialog's end.
    bool getStatusMsgString(wchar_t*& text) const override;
    void heartbeat() override;
    bool onBeginPlot() override;
    bool onEndPlot() override;
    bool onBeginSheet() override;
    bool onEndSheet() override;
    bool setPlotMsgString(PlotMSGIndex index, const CKvString& text) override;
    bool getPlotMsgString(PlotMSGIndex index, CKvString& text) const override;
    bool isSingleSheetPlot() const override;
    // Schedules the dialog's deletion; the interface must not be used afterwards.
    void destroy() override;

    Ui_PlotProgress* GetUI() const { return m_ui; }

public slots:
    void UpdateDialog();

private:
    // Repaint, process pending events, then throw OdEdCancel when the plot is cancelled.
    void pump();
    void cancelSheet();

    PlotCancelStatus m_plotCancelStatus = kPlotNotCancelled;
    SheetCancelStatus m_sheetCancelStatus = kSheetNotCancelled;
    Ui_PlotProgress* m_ui;
    int m_sheetCount;
    mutable CKvString m_statusString;
    // A cancel met by a handler that Qt ran: the next progress call of the plot throws it.
    bool m_cancelPending = false;
};

#endif
