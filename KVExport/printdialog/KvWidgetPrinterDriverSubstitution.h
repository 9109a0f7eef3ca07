#ifndef KV_WIDGET_PRINTER_DRIVER_SUBSTITUTION_H
#define KV_WIDGET_PRINTER_DRIVER_SUBSTITUTION_H

#include "KvExportDefs.h"

#include "KvDialog.h"

#include "ui_KvWidgetPrinterDriverSubstitution.h"

#include <QString>

class CKvPlotterBase;
class QListWidgetItem;

// Points a device file whose driver (the system printer it names) is missing at another
// system printer, and writes the device back to its file in the print-configuration folder.
// The device changes only when its file could be written: otherwise it keeps its old driver
// and the user is told why.
class KVEXPORT_API CKvWidgetPrinterDriverSubstitution : public CKvDialog
{
    Q_OBJECT

public:
    // The dialog for the device of that name (no parent).
    explicit CKvWidgetPrinterDriverSubstitution(const QString& deviceName);
    ~CKvWidgetPrinterDriverSubstitution() override;

    // Keeps the device and shows its driver and file name; null changes nothing on screen.
    void initialize(CKvPlotterBase* device);
    // The "None" device, then the system printers, as the configuration manager lists them.
    void populate();
    // Points the kept device at the device named by the item.
    bool substitute_driver(QListWidgetItem* item);
    // Writes a device-file device to its file in the print-configuration folder; false when
    // the file could not be written (nothing is done, and true answered, for other devices).
    bool save();
    // The file that save() writes.
    QString filePath() const;

    int GetHelpId() const override;
    Ui_CKvWidgetPrinterDriverSubstitution& GetUI() { return m_ui; }

public slots:
    void on_list_available_drivers_itemDoubleClicked(QListWidgetItem* item);
    void accept() override;

private:
    Ui_CKvWidgetPrinterDriverSubstitution m_ui;
    CKvPlotterBase* m_device = nullptr;
    QString m_folder;
};

#endif
