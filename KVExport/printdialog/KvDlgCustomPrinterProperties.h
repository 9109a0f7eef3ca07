#ifndef KV_DLG_CUSTOM_PRINTER_PROPERTIES_H
#define KV_DLG_CUSTOM_PRINTER_PROPERTIES_H

#include "KvExportDefs.h"

#include "KvDialog.h"

#include "ui_KvDlgCustomPrinterProperties.h"

#include <QString>

class CKvPlotterBase;

// The paper sizes of one device that is not a system printer, edited in the paper-size
// editor. OK writes the edited papers to the device and to its custom properties' page setup
// before the dialog closes; Cancel leaves the device as it was.
class KVEXPORT_API CKvDlgCustomPrinterProperties : public CKvDialog
{
    Q_OBJECT

public:
    // The device is not owned and must outlive the dialog.
    CKvDlgCustomPrinterProperties(CKvPlotterBase* device, QWidget* parent);
    ~CKvDlgCustomPrinterProperties() override;

    // The list entry that was current; a null string when there was none.
    QString getPaperName() const;
    int GetHelpId() const override;

    Ui_CKvDlgCustomPrinterProperties& GetUI() { return m_ui; }

    // Runs the dialog for a device with the host's main window as parent: what the plot
    // interface's custom-properties dialog object shows.
    static int ShowForDevice(CKvPlotterBase* device, QWidget* parent);

private:
    Ui_CKvDlgCustomPrinterProperties m_ui;
};

#endif
