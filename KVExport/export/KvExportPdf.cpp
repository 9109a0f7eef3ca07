// The PDF road: fills the PDF export module's parameter block from the job, writes the file
// through the module and tells the user when it fails.

#include "KvExport.h"
#include "KvExportPageDrawing.h"
#include "KvExportPdfParams.h"
#include "KvExportSettings.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvFileBuf.h"
#include "KvSafeFile.h"
#include "KvSystemServices.h"
#include "KvThreadUtils.h"
#include "PdfExport.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QSurfaceFormat>

#include <algorithm>

using TD_PDF_2D_EXPORT::PDFExportParams;

namespace
{
const int kErrorStyle = 0x10;
// Stays the result when no exporter could be made, so the user sees it in hexadecimal as error
// 10000.
const OdUInt32 kNoExporter = 0x10000;
const OdUInt32 kBadPageParams = 0x10008;

QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}

// Raises a resolution to at least 72: 0 gives 72 and 300 stays 300. Callers cap the value at 40000
// first, so the cast to 16 bits loses nothing.
OdUInt16 atLeast72(unsigned value)
{
    return static_cast<OdUInt16>(value <= 72 ? 72 : value);
}

} // namespace

// Works from one of two sources: the PDF parameters attached to the job, or, without them, fixed
// defaults and the job's own resolution. The flags are gathered in a local word and stored near
// the end, after the forced bits.
void KvExportPdf::SetFlagsAndResolutions(PDFExportParams& block, const CKvExportSettings& job,
                                         bool layerInformation, bool tiffWritable)
{
    const PDFExportParams* attached = job.GetPDFParameters();
    const OdUInt32 s = attached ? attached->m_flags : 0;
    OdUInt32 flags = PDFExportParams::kEmbededOptimizedTTF;
    const OdUInt32 copied[] = {1, 2, 4, 64, 1024, 8192};
    // With attached parameters each listed bit follows theirs: a source word of 6 passes on 2 and
    // 4. Without them 1, 4 and 64 are set, and 2, 1024 and 8192 are not.
    for (OdUInt32 bit : copied)
        if (attached ? (s & bit) != 0 : (bit == 1 || bit == 4 || bit == 64))
            flags |= bit;
    if (attached ? (s & PDFExportParams::kEnableLayers) != 0 : layerInformation)
        flags |= PDFExportParams::kEnableLayers;
    // Layers that are off are included only when layers are written at all, so this test has to
    // follow the one that sets kEnableLayers.
    if (attached && (s & PDFExportParams::kIncludeOffLayers) && (flags & PDFExportParams::kEnableLayers))
        flags |= PDFExportParams::kIncludeOffLayers;
    if (!job.IsPlot())
        flags |= PDFExportParams::kZoomToExtentsMode;
    if (tiffWritable)
        flags |= 0x10000000u;

    if (attached)
    {
        block.m_title = attached->m_title;
        block.m_author = attached->m_author;
        block.m_subject = attached->m_subject;
        block.m_keywords = attached->m_keywords;
        block.m_creator = attached->m_creator;
        block.m_producer = attached->m_producer;
        block.m_flags2 = attached->m_flags2;
        // The vector resolution is held between 72 and 40000 and then caps both image resolutions.
        // With 600 for vectors, a colour value of 1200 becomes 600 and a black-and-white value of
        // 50 becomes 72. The geometry resolution is copied as it is.
        const OdUInt16 g = atLeast72(std::min<unsigned>(attached->m_vectorDPI, 40000));
        block.m_geomDPI = attached->m_geomDPI;
        block.m_vectorDPI = g;
        block.m_colorImagesDPI = atLeast72(std::min<unsigned>(attached->m_colorImagesDPI, g));
        block.m_bwImagesDPI = atLeast72(std::min<unsigned>(attached->m_bwImagesDPI, g));
    }
    else
    {
        const DPI dpi = job.GetDPI();
        // The larger of the two resolutions counts, without its fraction: 300.7 gives 300 for all
        // four fields. A job at 50 keeps 50 for the geometry, while the vectors and both kinds of
        // image rise to 72.
        const OdUInt16 d = static_cast<OdUInt16>(static_cast<long long>(std::max(dpi.x, dpi.y)));
        const OdUInt16 g = atLeast72(std::min<unsigned>(d, 40000));
        block.m_geomDPI = d;
        block.m_vectorDPI = g;
        block.m_colorImagesDPI = atLeast72(std::min<unsigned>(g, d));
        block.m_bwImagesDPI = block.m_colorImagesDPI;
    }
    // These bits are forced after the copying, so the attached parameters cannot switch the first
    // three off or 512 on.
    flags |= 128 | 256 | 16384;
    flags &= ~OdUInt32(512);
    block.m_flags = flags;
    block.m_colorPolicy = 2;
    block.m_searchableTextType = 0;
    block.m_hatchMode = 1;
}

namespace
{
// The argument has to be in millimetres already; both callers convert the paper before they come
// here.
OdGsPageParams pageOf(const CKvExportSettings::Paper& millimetres)
{
    return millimetres.as<OdGsPageParams>();
}

// One page per layout: from each layout's own page setup when the job has one for each of
// several layouts, else all from the job's paper.
void setPages(PDFExportParams& block, const CKvExportSettings& job)
{
    // The page count comes from the layout names, so these must be in the block first. It is at
    // least 1, which gives a block without layouts one page too.
    const unsigned n = std::max(1u, block.m_layouts.size());
    OdArray<OdDbPlotSettingsPtr> pageSetups;
    job.GetPlotSettingsArray(pageSetups);
    // Page setups are matched to layouts by position, so they are used only when the counts agree.
    // Three layouts with two setups get three copies of the job's paper, and a single layout takes
    // the job's paper even when it has a setup.
    if (n >= 2 && pageSetups.size() == n)
    {
        for (unsigned i = 0; i < n; ++i)
        {
            CKvExportSettings::Paper paper(*pageSetups[i]);
            // Sheet and page are converted separately and joined again as a paper marked as
            // millimetres, the unit pageOf expects.
            if (pageSetups[i]->plotPaperUnits() == OdDbPlotSettings::kInches)
                paper = CKvExportSettings::Paper(
                    CKvExportSettings::ConvertUnits(paper.sheet(), OdDbPlotSettings::kInches,
                                                    OdDbPlotSettings::kMillimeters, job.GetDPI()),
                    CKvExportSettings::ConvertUnits(paper.page(), OdDbPlotSettings::kInches,
                                                    OdDbPlotSettings::kMillimeters, job.GetDPI()),
                    OdDbPlotSettings::kMillimeters);
            block.m_pageParams.push_back(pageOf(paper));
        }
        return;
    }
    CKvExportSettings::Paper paper = job.GetPaper();
    if (paper.units() != OdDbPlotSettings::kMillimeters)
        paper = job.GetPaper(OdDbPlotSettings::kMillimeters);
    const OdGsPageParams page = pageOf(paper);
    for (unsigned i = 0; i < n; ++i)
        block.m_pageParams.push_back(page);
}

// Makes the monochrome style table current on the job's layouts when the host lists it.
void applyMonochrome(OdDbDatabase* database, const OdArray<OdString>& layouts)
{
    OdDbPlotSettingsValidator* validator = GetKvSystemServices()->hostApp()
                                               ? GetKvSystemServices()->hostApp()->plotSettingsValidator()
                                               : nullptr;
    if (!database || !validator)
        return;
    // A drawing with PSTYLEMODE set uses colour-dependent tables (ctb), otherwise named ones
    // (stb); a table of the other kind would not suit its layouts.
    const OdString table =
        database->getPSTYLEMODE() ? OdString("monochrome.ctb") : OdString("monochrome.stb");
    OdArray<OdString> tables;
    if (validator->plotStyleSheetList(tables) != eOk)
        return;
    // When the host does not list the table, the layouts keep the style sheets they have and the
    // export goes on.
    if (std::find(tables.begin(), tables.end(), table) == tables.end())
        return;
    OdDbDictionaryPtr dictionary =
        OdDbDictionary::cast(database->getLayoutDictionaryId().openObject(OdDb::kForRead));
    if (dictionary.isNull())
        return;
    for (const OdString& name : layouts)
    {
        // Opened for writing because the validator changes the layout itself. A name that leads to
        // no layout, such as the empty one SetLayoutsAndPages may store, is skipped.
        OdDbLayoutPtr layout = OdDbLayout::cast(dictionary->getAt(name, OdDb::kForWrite));
        if (!layout.isNull())
            validator->setCurrentStyleSheet(layout.get(), table);
    }
}
} // namespace

void KvExportPdf::SetLayoutsAndPages(PDFExportParams& block, const CKvExportSettings& job)
{
    OdArray<OdDbObjectId> layoutIds;
    job.GetLayoutIdArray(layoutIds);
    // A job without a list of layouts exports its single layout.
    if (layoutIds.isEmpty())
        layoutIds.push_back(job.GetLayoutId());
    for (const OdDbObjectId& id : layoutIds)
    {
        const OdDbLayoutPtr layout = OdDbLayout::cast(id.openObject(OdDb::kForRead));
        // An id that opens no layout still takes a place, with an empty name, so that names, ids
        // and page setups keep the same positions for setPages.
        block.m_layouts.push_back(layout.isNull() ? OdString() : layout->getLayoutName());
    }
    setPages(block, job);
}

// Opens the target, fills the block, loads the module and runs it, then closes or discards the
// file. True means that the module answered 0 and that the file closed without an error as well.
bool CKvExport::ExportToPDF(const CKvExportSettings& job)
{
    OdDbDatabase* database = job.GetDatabase();
    bool tiffWritable = QImageWriter::supportedImageFormats().contains("tiff");
    CKvHostApp* host = GetKvSystemServices()->hostApp();
    const bool layerInformation = host && host->layerInformation();

    PDFExportParams block;
    block.m_keepViews = 1;
    block.m_simplifyGeometry = 1;
    block.m_simplifyThreshold = 75;
    // A file that cannot be opened (or a target that is not a regular file, which is never
    // replaced) fails without a message: the caller says why (KvSafeFile::refusal).
    const QString path = job.GetFileName().toQString();
    CKvFileBufPtr file = CKvFileBuf::createObject();
    // The refusal is asked first, so a refused target is never opened with kCreateAlways.
    if (!KvSafeFile::refusal(path).isEmpty() ||
        !file->open(job.GetFileName(), CKvFileBuf::kWriteAccess, CKvFileBuf::kShareDenyNo,
                    CKvFileBuf::kCreateAlways))
        return false;
    block.m_database = database;
    block.m_version = 16;
    block.m_outputStream = OdStreamBufPtr(file.get());

    KvExportPdf::SetFlagsAndResolutions(block, job, layerInformation, tiffWritable);

    KvExportPdf::SetLayoutsAndPages(block, job);
    // The pages are plotted with the job's page setups (a copy made for this job, such as a
    // model page setup plotting its extents, reaches the module).
    const CKvExportPageDrawing drawing(job, CKvExportPageDrawing::kJobPageSetups);
    // The block holds only a pointer to this local object, which therefore has to live until
    // exportPdf has returned.
    block.m_pageDrawing = &drawing;
    // Needs the layout names that SetLayoutsAndPages has put into the block, and has to come
    // before the module plots the layouts.
    if (job.IsMonochrome())
        applyMonochrome(database, block.m_layouts);

    OdUInt32 result = kNoExporter;
    TD_PDF_2D_EXPORT::PdfExportPtr exporter;
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("TD_PdfExport"), false);
    if (TD_PDF_2D_EXPORT::PdfExportModule* pdf = TD_PDF_2D_EXPORT::PdfExportModule::fromModule(module.get()))
        exporter = pdf->create();
    if (!exporter.isNull())
    {
        // The option bit has the opposite sense of the job's setting: it is set when clipping is
        // off.
        if (job.IsClippingEnabled())
            block.m_exportOptions &= ~OdUInt32(1);
        else
            block.m_exportOptions |= 1;
        // Captures the local variables by reference, and the result is read right after the call,
        // so a run on the main thread must be finished before this function goes on.
        auto run = [&]() { result = exporter->exportPdf(block); };
        // With a core profile as the default OpenGL format the export is handed to the main
        // thread; otherwise it runs on the calling thread.
        if (QSurfaceFormat::defaultFormat().profile() == QSurfaceFormat::CoreProfile)
            KvThreadUtils::Task::StaticExecuteInMainThread(run, true, true);
        else
            run();
    }
    // Gives up the block's hold on the stream before the file is closed or discarded; the local
    // pointer still keeps the buffer alive.
    block.m_outputStream.release();

    if (result == 0)
    {
        if (file->close())
            return true;
        // The module wrote every page; the disk did not take them.
        GetKvSystemServices()->messageBox(
            tr("The PDF file %1 cannot be written: %2").arg(path, file->errorText().toQString()),
            tr("PDF error"), kErrorStyle);
        return false;
    }
    // A failed export leaves no file of its own; a file that was there before stays as it was.
    file->discard();
    // Without an exporter there is no object to ask for an error text, so the message is made
    // here.
    const QString detail = exporter.isNull() ? tr("PDF export module cannot be loaded.")
                                             : CKvString(exporter->exportPdfErrorCode(result)).toQString();
    QString message = tr("Error (%1): %2").arg(QString::number(result, 16), detail);
    // The usual cause can be cured by the user, so this one code, shown as 10008, gets a hint
    // added.
    if (result == kBadPageParams)
        message += tr("\nEnable \"Zoom to extents\" option or\ndefine page parameters for sheet in Page "
                      "Layout dialog.");
    GetKvSystemServices()->messageBox(message, tr("PDF error"), kErrorStyle);
    return false;
}
