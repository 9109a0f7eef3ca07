// The DWF and DWFx roads: the DWF export module writes the job's layouts, a page each on
// its own paper, under a temporary name that takes the file's name only when the module
// reports success.

#include "KvExport.h"
#include "KvExportPageDrawing.h"
#include "KvExportPdfParams.h"
#include "KvExportSettings.h"
#include "KvSafeFile.h"

#include "DbDatabase.h"
#include "DwfExport.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace
{
const int kErrorStyle = 0x10;

QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}

void reportFailure(const QString& detail, OdUInt32 code)
{
    GetKvSystemServices()->messageBox(tr("Error (%1): %2").arg(QString::number(code, 16), detail),
                                      tr("DWF error"), kErrorStyle);
}
} // namespace

bool CKvExport::ExportToDWF(const CKvExportSettings& job)
{
    return CKvExport2::ExportToDWF(job, CKvExport::kDWF);
}

bool CKvExport2::ExportToDWF(const CKvExportSettings& job, CKvExport::_ExportFormat format)
{
    using namespace TD_DWF_EXPORT;
    const QString target = job.GetFileName().toQString();
    // A target that cannot be written fails without a message, as on the PDF road: the
    // caller says why (KvSafeFile::refusal).
    if (!KvSafeFile::refusal(target).isEmpty())
        return false;
    // The module writes a file of its own next to the file the target names (a link's
    // target); a file that was there stays as it was until the export has succeeded.
    QTemporaryFile part(KvSafeFile::finalPath(target) + ".XXXXXX");
    part.setAutoRemove(true);
    if (!part.open())
    {
        reportFailure(tr("The file %1 cannot be written: %2").arg(target, part.errorString()), 0);
        return false;
    }
    part.close();

    DwExportParams block;
    block.pDb = job.GetDatabase();
    block.sDwfFileName = CKvString(part.fileName()).toOdString();
    block.format = format == CKvExport::kDWF ? DW_UNCOMPRESSED_BINARY : DW_XPS;
    block.version = format == CKvExport::kDWF ? nDwf_v60 : nDwf_v602;
    CKvHostApp* host = GetKvSystemServices()->hostApp();
    block.bSkipLayerInfo = host && host->layerInformation() ? 0 : 1;
    block.bInkedArea = 0;
    block.bColorMapOptimize = 0;
    // The pages are plotted with the job's page setups.
    const CKvExportPageDrawing drawing(job, CKvExportPageDrawing::kJobPageSetups);
    block.pPageDrawing = &drawing;

    // The job's layouts, each on its own page setup's paper (or all on the job's).
    TD_PDF_2D_EXPORT::PDFExportParams pages;
    KvExportPdf::SetLayoutsAndPages(pages, job);
    for (unsigned i = 0; i < pages.m_layouts.size(); ++i)
    {
        DwfPageData page;
        page.sLayout = pages.m_layouts[i];
        page.pageParams = pages.m_pageParams[i];
        page.zoomToExtents = !job.IsPlot();
        block.arPageData.push_back(page);
    }

    const OdUInt32 kNoExporter = 0x10000;
    OdUInt32 result = kNoExporter;
    OdDwfExportPtr exporter;
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("TD_Dwf7Export"), false);
    if (DwfExportModule* dwf = DwfExportModule::fromModule(module.get()))
        exporter = dwf->create();
    if (!exporter.isNull())
        result = exporter->exportDwf(block);

    if (result == 0)
    {
        // Replaces the target in one step, with the permissions of the file that was there.
        QString reason;
        if (KvSafeFile::replaceWith(part.fileName(), target, &reason))
        {
            part.setAutoRemove(false);
            return true;
        }
        reportFailure(tr("The file %1 cannot be written: %2").arg(target, reason), result);
        return false;
    }
    reportFailure(exporter.isNull() ? tr("DWF export module cannot be loaded.")
                                    : CKvString(exporter->errorText(result)).toQString(),
                  result);
    return false;
}
