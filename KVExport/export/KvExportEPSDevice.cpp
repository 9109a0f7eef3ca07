/*
 * Makes an EPS file in three stages: the layout is painted on a QPrinter page that goes to a PDF
 * file in a temporary folder, that page is converted to EPS beside it, and the result is copied to
 * the job's path. Save runs the stages in order and stops at the first that fails, with the reason
 * in m_error unless the settings were null. The printer, the device size and m_upsideDown have to
 * be set before the layout is updated, because BeginDeviceUpdate turns the painter by that flag.
 */
#include "KvExportEPSDevice.h"

#include "KvEpsConverter.h"
#include "KvExport.h"
#include "KvExportMessages.h"
#include "KvExportSettings.h"
#include "KvSafeFile.h"

#include "DbDatabase.h"
#include "KvDevicePlotFlagSetter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}

// True when the file ends with its "%%EOF" trailer, as the PDF page and the EPS file do when
// their writers finished them: neither Qt's printer nor Ghostscript reports a file cut short
// by a full temporary folder.
bool isComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the last 64 bytes are searched. A shorter file is read from its start, so an empty one
    // has no trailer and counts as incomplete.
    const qint64 tail = 64;
    if (file.size() > tail)
        file.seek(file.size() - tail);
    return file.readAll().contains("%%EOF");
}

} // namespace

CKvExportEPSDevice::CKvExportEPSDevice() : m_printer(QPrinter::ScreenResolution) {}

bool CKvExportEPSDevice::Save(const CKvExportSettings* settings)
{
    m_error.clear();
    m_painted = false;
    if (!settings)
        return false;
    const QString path = settings->GetFileName().toQString();

    const OdGsDCRectDouble paper = settings->GetDCPaperRect();
    const double w = std::fabs(paper.m_max.x - paper.m_min.x);
    const double h = std::fabs(paper.m_max.y - paper.m_min.y);
    // The comparisons are negated so that NaN fails them too. A side below one point, such as 0.6,
    // would become 0 in the casts to long further down.
    if (!(w >= 1.0) || !(h >= 1.0) || !std::isfinite(w) || !std::isfinite(h))
    {
        m_error = tr("The EPS file %1 cannot be sized: the job has no paper or no resolution.").arg(path);
        return false;
    }

    // The page is printed to a PDF file of our own and converted from there.
    QTemporaryDir work;
    // The folder and both files in it are removed when this object leaves scope, on every return
    // path, so the EPS file has to be copied out before that.
    if (!work.isValid())
    {
        m_error = tr("The EPS file %1 cannot be written: %2").arg(path, work.errorString());
        return false;
    }
    const QString pagePath = work.filePath("page.pdf");
    const QString epsPath = work.filePath("page.eps");
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(pagePath);
    m_printer.setResolution(72);
    m_printer.setFullPage(true);
    // ExactMatch keeps Qt from snapping to a standard size close by. The page keeps its fractions,
    // while the device gets whole pixels: 595.28 by 841.89 points gives a device of 595 by 841.
    m_printer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch));
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    onSize(OdGsDCRect(0, static_cast<long>(w), static_cast<long>(h), 0));
    DPI dpi = settings->GetDPI();
    // Pixels per millimetre from dots per inch: 72 gives about 2.83. A job without a resolution
    // leaves the device's own scale alone.
    if (dpi.x > 0.0)
        SetPixelPerMM(dpi.x / 25.4);
    // The layout's own views are drawn, as the layout shows them, and printed: layers that
    // do not plot are left out.
    CKvDevicePlotFlagSetter plotting(this, true);
    // Only a half turn is painted here, so 270 degrees is treated like 180, and 90 like 0.
    m_upsideDown = settings->GetPlotRotation() == OdDbPlotSettings::k180degrees ||
                   settings->GetPlotRotation() == OdDbPlotSettings::k270degrees;
    // A progressor that the device already has takes precedence over the job's.
    if (!GetProgressor())
        SetProgressor(settings->GetProgressor());
    InitializeLayout(settings->GetLayoutId());
    UpdateAndDestroyLayout(w, h);

    QString reason;
    if (!m_painted || IsUpdateInterrupted() || !QFile::exists(pagePath))
        reason = tr("the page cannot be printed");
    else if (!isComplete(pagePath))
        reason = tr("the page could not be written to the temporary folder %1").arg(work.path());
    else if (KvEpsConverter::pdfToEps(pagePath, epsPath, &reason))
    {
        if (!isComplete(epsPath))
            reason =
                tr("Ghostscript's EPS file could not be written to the temporary folder %1").arg(work.path());
        else if (KvSafeFile::copyFile(epsPath, path, &reason))
            return true;
    }
    m_error = tr("The EPS file %1 cannot be written: %2").arg(path, reason);
    return false;
}

void CKvExportEPSDevice::BeginDeviceUpdate()
{
    CKvPaintedFileDeviceT<CKvGDIBitmapDevice>::BeginDeviceUpdate();
    QPainter* painter = GetPainter();
    if (!m_upsideDown || !painter)
        return;
    // QPainter applies the last call first: the page's centre goes to the origin, the half turn is
    // made there, and the centre goes back. On a 600 by 800 page the corner (0, 0) lands on (600,
    // 800).
    painter->translate(GetDeviceWidth() / 2.0, GetDeviceHeight() / 2.0);
    painter->rotate(180.0);
    painter->translate(-GetDeviceWidth() / 2.0, -GetDeviceHeight() / 2.0);
}

bool CKvExport::ExportToEPS(const CKvExportSettings& settings)
{
    CKvExportEPSDevice device;
    return KvExportMessages::saveOrReport(device, settings);
}
