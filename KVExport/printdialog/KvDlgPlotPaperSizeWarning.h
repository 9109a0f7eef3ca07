#ifndef KV_DLG_PLOT_PAPER_SIZE_WARNING_H
#define KV_DLG_PLOT_PAPER_SIZE_WARNING_H

#include "KvExportDefs.h"

#include "DbPlotSettings.h"
#include "KvDialog.h"

class CKvPlotSettingsImpl;
class QShowEvent;
class Ui_CKvDlgPlotPaperSizeWarning;

// Asks what to do when the chosen device has no paper of the size in use: keep the paper the
// device offers closest to it (option 0) or take the device's default paper (option 1).
// Cancelling it means the device change is to be undone.
class KVEXPORT_API CKvDlgPlotPaperSizeWarning : public CKvDialog
{
    Q_OBJECT

public:
    // settings: the page setup already on the new device with its closest paper; units: the
    // paper units in which sizes are shown.
    CKvDlgPlotPaperSizeWarning(const CKvPlotSettingsImpl& settings, OdDbPlotSettings::PlotPaperUnits units,
                               QWidget* parent);
    ~CKvDlgPlotPaperSizeWarning() override;

    // 0 for the closest paper, 1 for the default paper.
    int selectedOption() const;
    Ui_CKvDlgPlotPaperSizeWarning* GetUI() const { return m_ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui_CKvDlgPlotPaperSizeWarning* m_ui;
};

#endif
