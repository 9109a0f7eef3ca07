/*
 * Builds a form with two radio buttons, each captioned with one paper and its size: the paper
 * already in the page setup and the printer's default one. The constructor does the work once,
 * appending names and sizes to the captions the form carries, so later changes to the page setup
 * do not show. After the dialog has run, selectedOption() turns the checked button into the
 * answer.
 */
#include "KvDlgPlotPaperSizeWarning.h"

#include "ui_KvDlgPlotPaperSizeWarning.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsImpl.h"
#include "KvPrintDialogHelpers.h"

#include "KvSystemServices.h"

#include <QStyle>

namespace
{
using KvPrintDialog::applicationTitle;
using KvPrintDialog::kMillimetresPerInch;

QString number(double value)
{
    // Six significant digits without trailing zeros, so 297.0 reads 297.
    return QString::number(value, 'g', 6);
}

} // namespace

CKvDlgPlotPaperSizeWarning::CKvDlgPlotPaperSizeWarning(const CKvPlotSettingsImpl& settings,
                                                       OdDbPlotSettings::PlotPaperUnits units,
                                                       QWidget* parent)
    : CKvDialog(parent, true, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui_CKvDlgPlotPaperSizeWarning)
{
    m_ui->setupUi(this);
    setWindowTitle(applicationTitle());

    const bool inches = units == OdDbPlotSettings::kInches;
    // Sizes arrive in millimetres: 210 becomes 8.26772 for inches, and every other unit shows the
    // millimetre figure as it is.
    const double factor = inches ? 1.0 / kMillimetresPerInch : 1.0;
    const QString unitText = inches ? QStringLiteral(" Inches") : QStringLiteral(" mm");

    m_ui->radioButton_2->setText(m_ui->radioButton_2->text() + settings.paperName().toQString() +
                                 QStringLiteral(" (") + number(settings.paperWidth() * factor) +
                                 QStringLiteral(" x ") + number(settings.paperHeight() * factor) + unitText +
                                 QStringLiteral(")"));

    const CKvString printer = settings.printerName();
    const std::pair<double, double> size = CKvPlotSettingsBase::defaultSystemPaperSize(printer);
    const CKvString canonical = CKvPlotSettingsBase::defaultSystemPaperName(printer);
    // The canonical name stays in the caption when there is no manager or no configuration for
    // this printer.
    CKvString name = canonical;
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
        if (CKvPlPlotConfig* config = manager->getConfig(printer))
            config->getLocalMediaName(canonical, name);
    m_ui->radioButton_3->setText(m_ui->radioButton_3->text() + name.toQString() + QStringLiteral(" (") +
                                 number(size.first * factor) + QStringLiteral(" x ") +
                                 number(size.second * factor) + unitText + QStringLiteral(")"));

    m_ui->radioButton_2->setChecked(true);
    // A style whose icon is smaller draws it scaled up to the size of the form's icon.
    QPixmap icon = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(50, 50);
    if (!icon.isNull() && icon.size() != QSize(50, 50))
        icon = icon.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_ui->label_2->setPixmap(icon);
}

CKvDlgPlotPaperSizeWarning::~CKvDlgPlotPaperSizeWarning()
{
    // The form object is no QObject child of the dialog, so Qt would not free it.
    delete m_ui;
}

int CKvDlgPlotPaperSizeWarning::selectedOption() const
{
    // The constructor checks radioButton_2, so an untouched form answers 0.
    return m_ui->radioButton_2->isChecked() ? 0 : 1;
}

void CKvDlgPlotPaperSizeWarning::showEvent(QShowEvent* event)
{
    CKvDialog::showEvent(event);
}
