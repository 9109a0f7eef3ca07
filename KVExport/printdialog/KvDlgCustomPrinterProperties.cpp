/*
 * Shows a modal dialog around a paper size widget for one plotter device. The widget holds and
 * edits the papers; the dialog sets its title, forwards the button box signals and passes the
 * chosen paper name through.
 */
#include "KvDlgCustomPrinterProperties.h"

#include "KvPlPlotConfigInfo.h"
#include "KvPlotterBase.h"
#include "KvWidgetPaperSizes.h"

#include "KvQtTitleLabel.h"

CKvDlgCustomPrinterProperties::CKvDlgCustomPrinterProperties(CKvPlotterBase* device, QWidget* parent)
    : CKvDialog(parent, true, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    m_ui.setupUi(this);
    CKvDialog::applySubtitleWidgetStyle(m_ui.w_paper_sizes->lbMargins());
    CKvDialog::applySubtitleWidgetStyle(m_ui.w_paper_sizes->lbSize());
    const QString deviceName = device ? device->GetInfo()->deviceName().toQString() : QString();
    // Replacing the placeholder with an empty name, as for a null device, leaves no stray marker
    // in the title.
    setWindowTitle(windowTitle().replace(QLatin1String("%1"), deviceName));
    m_ui.w_paper_sizes->initialize(device);

    // OK writes the papers first and then closes the dialog.
    connect(m_ui.buttonBox, &QDialogButtonBox::accepted, m_ui.w_paper_sizes,
            &CKvWidgetPaperSizes::modifyMediaList);
    // Qt calls slots in the order they were connected, so this connection must stay after the one
    // to modifyMediaList.
    connect(m_ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui.buttonBox, &QDialogButtonBox::helpRequested, this, [this] { Help(); });
}

CKvDlgCustomPrinterProperties::~CKvDlgCustomPrinterProperties() = default;

QString CKvDlgCustomPrinterProperties::getPaperName() const
{
    return m_ui.w_paper_sizes->getPaperName();
}

int CKvDlgCustomPrinterProperties::GetHelpId() const
{
    return 1991;
}

// The dialog is gone on return, so a caller that needs getPaperName has to create the dialog
// itself.
int CKvDlgCustomPrinterProperties::ShowForDevice(CKvPlotterBase* device, QWidget* parent)
{
    CKvDlgCustomPrinterProperties dialog(device, parent);
    return dialog.exec();
}
