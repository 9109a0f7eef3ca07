/*
 * Finds a device by name, lists the system printers, and on acceptance points the device at the
 * chosen printer and saves it. accept() drives the work in a fixed order: it remembers the old
 * driver and import status, calls substitute_driver(), then save(), and puts both back when saving
 * fails. m_device is set by initialize(), which the constructor calls, and stays null when there
 * is no configuration manager, so the file path, the saving and the remembered values each allow
 * for null.
 */
#include "KvWidgetPrinterDriverSubstitution.h"

#include "KvPlPlotConfigInfo.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvPrintDialogHelpers.h"
#include "KvSystemPrinter.h"

#include "KvMessageBox.h"
#include "KvSystemServices.h"

#include <QIcon>
#include <QPushButton>

using KvPrintDialog::applicationTitle;

CKvWidgetPrinterDriverSubstitution::CKvWidgetPrinterDriverSubstitution(const QString& deviceName)
    : CKvDialog(nullptr, true, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    m_folder = GetKvSystemServices()->printConfigFolder().toQString();
    m_ui.setupUi(this);
    m_ui.buttonBox->button(QDialogButtonBox::Ok)->setIcon(QIcon(QStringLiteral(":/images/shared/ok.png")));
    m_ui.buttonBox->button(QDialogButtonBox::Cancel)
        ->setIcon(QIcon(QStringLiteral(":/images/shared/cancel.png")));
    // QDialog::accept is virtual, so the OK button reaches the accept() override below and not the
    // base version.
    connect(m_ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    CKvPlotterBase* device = nullptr;
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
        device = manager->GetPlotDevice(CKvString(deviceName));
    initialize(device);
    populate();
}

CKvWidgetPrinterDriverSubstitution::~CKvWidgetPrinterDriverSubstitution() = default;

void CKvWidgetPrinterDriverSubstitution::initialize(CKvPlotterBase* device)
{
    m_device = device;
    if (!device)
        return;
    const CKvPlPlotConfigInfo* info = device->GetInfo();
    setWindowTitle(tr("%1: Driver Not Found").arg(info->uniqueName().toQString()));
    m_ui.lb_needed_driver_name->setText(info->deviceName().toQString());
    m_ui.lb_pcx_filename->setText(info->uniqueName().toQString());
}

void CKvWidgetPrinterDriverSubstitution::populate()
{
    m_ui.list_available_drivers->clear();
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    OdArray<CKvPlPlotConfigInfo> printers;
    if (!manager || !manager->getSystemPrinters(printers) || printers.isEmpty())
        return;
    // The item's text must stay the plain device name, because substitute_driver() looks the
    // printer up again by that text.
    for (const CKvPlPlotConfigInfo& printer : printers)
        m_ui.list_available_drivers->addItem(printer.deviceName().toQString());
}

bool CKvWidgetPrinterDriverSubstitution::substitute_driver(QListWidgetItem* item)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!item || !manager)
        return false;
    CKvPlotterBase* substitute = manager->GetPlotDevice(CKvString(item->text()));
    // The "None" entry is no printer that a device file could drive.
    if (substitute && substitute == manager->noneSystemPrinter())
        return false;
    return CKvPlotterPCX::SubstituteDriver(m_device, substitute);
}

QString CKvWidgetPrinterDriverSubstitution::filePath() const
{
    QString folder = m_folder;
    // Trailing slashes go first, so that the folder "plot//" and the device "a" give "plot/a".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return m_device ? QStringLiteral("%1/%2").arg(folder, m_device->GetInfo()->uniqueName().toQString())
                    : QString();
}

bool CKvWidgetPrinterDriverSubstitution::save()
{
    if (!m_device || !m_device->isPCX())
        return true;
    return CKvPlotterPCX::WriteToFile(m_device, CKvString(filePath()));
}

int CKvWidgetPrinterDriverSubstitution::GetHelpId() const
{
    return 0;
}

// setupUi() connects this slot by its name, so renaming the slot or the list widget alone would
// end the double-click without a compile error.
void CKvWidgetPrinterDriverSubstitution::on_list_available_drivers_itemDoubleClicked(QListWidgetItem*)
{
    accept();
}

void CKvWidgetPrinterDriverSubstitution::accept()
{
    // What the device was, so that a device whose file cannot be written keeps its driver.
    const CKvString oldDriver = m_device ? m_device->GetInfo()->deviceName() : CKvString();
    const CKvPlotterBase::PCXImportStatus oldStatus =
        m_device ? m_device->pcxImportStatus() : CKvPlotterBase::PCXImportStatus();

    // No selected row, or a choice that is refused, closes the dialog as cancelled before anything
    // is written.
    if (!substitute_driver(m_ui.list_available_drivers->currentItem()))
    {
        CKvDialog::reject();
        return;
    }
    if (save())
    {
        CKvDialog::accept();
        return;
    }
    // The device in memory already has its new driver by now, so it is changed back. save()
    // answers false only for a non-null device, which is why m_device is used without a check from
    // here on.
    if (CKvSystemPrinter* printer = dynamic_cast<CKvSystemPrinter*>(m_device))
        printer->ChangeDriver(oldDriver);
    // Put back after ChangeDriver(), so that the remembered status is the last one set.
    m_device->pcxImportStatus() = oldStatus;
    CKvMessageBox::critical(
        this, CKvString(applicationTitle()),
        CKvString(tr("The file '%1' could not be written. The driver of '%2' has not been changed.")
                      .arg(filePath(), m_device->GetInfo()->uniqueName().toQString())));
    CKvDialog::reject();
}
