/*
 * Runs the progress window from inside the plot: the position, visibility, heartbeat and begin/end
 * calls end in pump(), which handles pending Qt events and throws OdEdCancel when the plot is
 * cancelled. Setting texts, ranges or statuses neither pumps nor throws. cancelSheet() and
 * UpdateDialog() can be run by Qt, so they catch the exception and leave m_cancelPending for the
 * next pump(). A cancelled sheet is merely recorded, and the plot has to ask for it through
 * isSheetCancelled().
 */
#include "KvDlgPlotProgressImpl.h"

#include "ui_KvDlgPlotProgress.h"

#include "EdCancel.h"

#include <QCoreApplication>
#include <QPushButton>

CKvDlgPlotProgressImpl::CKvDlgPlotProgressImpl(QWidget* parent, bool, int sheetCount,
                                               void (*callback)(CKvPlPlotProgressDialog*),
                                               bool showCancelSheet)
    : CKvDialog(parent, true, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui_PlotProgress), m_sheetCount(sheetCount)
{
    m_ui->setupUi(this);
    m_ui->CancelSheetBtn->setVisible(showCancelSheet);

    QPushButton* help = m_ui->buttonBox->button(QDialogButtonBox::Help);
    // button() answers null when the form's button box has no Help button.
    if (help)
        connect(
            help, &QPushButton::clicked, help,
            [this, callback]
            {
                if (callback)
                    callback(this);
            },
            Qt::DirectConnection);
    connect(
        m_ui->CancelSheetBtn, &QPushButton::clicked, m_ui->CancelSheetBtn, [this] { cancelSheet(); },
        Qt::DirectConnection);
}

CKvDlgPlotProgressImpl::~CKvDlgPlotProgressImpl()
{
    delete m_ui;
}

void CKvDlgPlotProgressImpl::pump()
{
    update();
    QCoreApplication::processEvents();
    // A handler run by the processEvents() above may have set the flag just now. It is cleared
    // before the throw, so one pending cancel is thrown once.
    if (m_cancelPending)
    {
        m_cancelPending = false;
        throw OdEdCancel();
    }
    // This status is not reset here, so each later pump() throws again until setPlotCancelStatus()
    // puts it back.
    if (m_plotCancelStatus != kPlotNotCancelled)
        throw OdEdCancel();
}

void CKvDlgPlotProgressImpl::cancelSheet()
{
    // Qt runs this handler from its event loop, which an exception must not cross: a cancel
    // that the hiding meets is handed to the plot's next progress call instead.
    try
    {
        setIsVisible(false);
    }
    catch (const OdEdCancel&)
    {
        m_cancelPending = true;
    }
    // Placed after the catch, so the sheet counts as cancelled even when hiding met a plot cancel.
    setSheetCancelStatus(kSheetCanceledByCancelButton);
}

void CKvDlgPlotProgressImpl::UpdateDialog()
{
    try
    {
        pump();
    }
    catch (const OdEdCancel&)
    {
        m_cancelPending = true;
    }
}

bool CKvDlgPlotProgressImpl::isPlotCancelled() const
{
    return m_plotCancelStatus != kPlotNotCancelled;
}

void CKvDlgPlotProgressImpl::setPlotCancelStatus(PlotCancelStatus status)
{
    m_plotCancelStatus = status;
}

CKvPlPlotProgress::PlotCancelStatus CKvDlgPlotProgressImpl::plotCancelStatus() const
{
    return m_plotCancelStatus;
}

void CKvDlgPlotProgressImpl::setPlotProgressRange(int min, int max)
{
    m_ui->progressBar->setRange(min, max);
}

void CKvDlgPlotProgressImpl::getPlotProgressRange(int& min, int& max) const
{
    min = m_ui->progressBar->minimum();
    max = m_ui->progressBar->maximum();
}

void CKvDlgPlotProgressImpl::setPlotProgressPos(int pos)
{
    // The bar moves before pump(), so the new position is kept even when the call throws.
    m_ui->progressBar->setValue(pos);
    pump();
}

int CKvDlgPlotProgressImpl::plotProgressPos() const
{
    return m_ui->progressBar->value();
}

bool CKvDlgPlotProgressImpl::isSheetCancelled() const
{
    return m_sheetCancelStatus != kSheetNotCancelled;
}

void CKvDlgPlotProgressImpl::setSheetCancelStatus(SheetCancelStatus status)
{
    m_sheetCancelStatus = status;
}

CKvPlPlotProgress::SheetCancelStatus CKvDlgPlotProgressImpl::sheetCancelStatus() const
{
    return m_sheetCancelStatus;
}

// The sheet and the plot share the one progress bar.
void CKvDlgPlotProgressImpl::setSheetProgressRange(int min, int max)
{
    setPlotProgressRange(min, max);
}

void CKvDlgPlotProgressImpl::getSheetProgressRange(int& min, int& max) const
{
    getPlotProgressRange(min, max);
}

void CKvDlgPlotProgressImpl::setSheetProgressPos(int pos)
{
    setPlotProgressPos(pos);
}

int CKvDlgPlotProgressImpl::sheetProgressPos() const
{
    return plotProgressPos();
}

bool CKvDlgPlotProgressImpl::setIsVisible(bool visible)
{
    const bool wasHidden = isHidden();
    if (visible)
        CKvDialog::show();
    else
        QWidget::hide();
    // Compared before pump(), because an event handled there, such as a click on the cancel-sheet
    // button, can hide the window again. If pump() throws, the change stands but the caller gets
    // no answer.
    const bool changed = wasHidden != isHidden();
    pump();
    return changed;
}

bool CKvDlgPlotProgressImpl::isVisible() const
{
    return !isHidden();
}

bool CKvDlgPlotProgressImpl::setStatusMsgString(const wchar_t* text)
{
    m_ui->status->setText(CKvString(text).toQString());
    return true;
}

bool CKvDlgPlotProgressImpl::getStatusMsgString(wchar_t*& text) const
{
    m_statusString = CKvString(m_ui->status->text());
    text = const_cast<wchar_t*>(m_statusString.c_str());
    return true;
}

void CKvDlgPlotProgressImpl::heartbeat()
{
    pump();
}

bool CKvDlgPlotProgressImpl::onBeginPlot()
{
    pump();
    return true;
}

bool CKvDlgPlotProgressImpl::onEndPlot()
{
    pump();
    return true;
}

bool CKvDlgPlotProgressImpl::onBeginSheet()
{
    pump();
    return true;
}

bool CKvDlgPlotProgressImpl::onEndSheet()
{
    pump();
    return true;
}

bool CKvDlgPlotProgressImpl::setPlotMsgString(PlotMSGIndex index, const CKvString& text)
{
    // Indexes 3 and 6 share the status label with setStatusMsgString(), so the latest text
    // replaces the earlier one.
    switch (static_cast<int>(index))
    {
    case 0:
        setWindowTitle(text.toQString());
        return true;
    case 3:
    case 6:
        m_ui->status->setText(text.toQString());
        return true;
    case 4:
        m_ui->SheetProgress->setText(text.toQString());
        return true;
    case 8:
        m_ui->CancelSheetBtn->setText(text.toQString());
        return true;
    // Accepted without effect, since no widget shows them; a number outside 0 to 9 is refused with
    // false.
    case 1:
    case 2:
    case 5:
    case 7:
    case 9:
        return true;
    default:
        return false;
    }
}

bool CKvDlgPlotProgressImpl::getPlotMsgString(PlotMSGIndex, CKvString&) const
{
    return false;
}

bool CKvDlgPlotProgressImpl::isSingleSheetPlot() const
{
    return m_sheetCount == 1;
}

void CKvDlgPlotProgressImpl::destroy()
{
    // Deletion waits for the event loop, so a handler of this dialog that leads here can still
    // finish.
    deleteLater();
}
