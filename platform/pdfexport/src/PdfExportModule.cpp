// The PDF export module: each layout of the block becomes one page of its own paper size,
// drawn with the layout's page setup (or its extents fitted to the page) by the render
// library's QPainter context on the module's PDF page device, whose content is deflated on
// worker threads while the pages are painted and goes to a temporary file. Once every page
// is drawn, the document is written to the output stream: the pages' dictionaries, fonts
// and the document information, the content streams copied from the temporary file. No
// copy of the document is held in memory, however large the drawing. (The test support can
// switch the pages to QPdfWriter's, which libqpdf completes.)

#include "PdfExport.h"

#include "KvLayoutPainter.h"
#include "KvPdfChunkDeflater.h"
#include "KvPdfDocumentWriter.h"
#include "KvPdfExportTestSupport.h"
#include "KvPdfPageDevice.h"
#include "KvPdfType3Text.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "EdCancel.h"
#include "KvProgressorUtils.h"
#include "KvString.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TD_PDF_2D_EXPORT
{
namespace
{

// The resolution pages are drawn at, in dots per inch.
const int kDrawingDpi = 600;
const double kPointsPerMm = 72.0 / 25.4;

struct Page
{
    OdDbObjectId layoutId;
    OdGsPageParams params;
};

std::string utf8(const OdString& text)
{
    return CKvString(text).toQString().toStdString();
}

bool describesPage(const OdGsPageParams& page)
{
    const double width = page.getPaperWidth() - page.getLeftMargin() - page.getRightMargin();
    const double height = page.getPaperHeight() - page.getTopMargin() - page.getBottomMargin();
    return page.getPaperWidth() > 0.0 && page.getPaperHeight() > 0.0 && width > 0.0 && height > 0.0;
}

// The entries of the document information and the export's values of them.
std::array<std::pair<const char*, const OdString*>, 6> documentInformation(const PDFExportParams& params)
{
    return {{{"/Title", &params.m_title},
             {"/Author", &params.m_author},
             {"/Subject", &params.m_subject},
             {"/Keywords", &params.m_keywords},
             {"/Creator", &params.m_creator},
             {"/Producer", &params.m_producer}}};
}

// The end of libqpdf's output: every byte goes on to the export's stream, and a stream that
// takes fewer bytes than it is given ends the writing.
class StreamPipeline : public Pipeline
{
public:
    explicit StreamPipeline(OdStreamBuf& stream) : Pipeline("output stream", nullptr), m_stream(stream) {}

    void write(unsigned char const* data, size_t len) override
    {
        while (len > 0)
        {
            const OdUInt32 part = static_cast<OdUInt32>(std::min<size_t>(len, 1u << 30));
            if (m_stream.putBytes(data, part) != part)
            {
                m_failed = true;
                throw std::runtime_error("the output stream takes no more bytes");
            }
            data += part;
            len -= part;
        }
    }
    void finish() override {}
    bool failed() const { return m_failed; }

private:
    OdStreamBuf& m_stream;
    bool m_failed = false;
};

// Gives every page of a document QPdfWriter drew its exact size and the fonts its line-font
// text is written in. Throws what qpdf throws.
void completePages(QPDF& pdf, std::vector<QPDFPageObjectHelper>& helpers, const std::vector<Page>& pages,
                   const CKvPdfType3Text& lineText)
{
    for (size_t i = 0; i < helpers.size(); ++i)
    {
        // The drawing was moved down by the rounding of the page's height: its top is the
        // paper's exact top. The box is in the page's user unit, as its content is.
        const OdGsPageParams& page = pages[i].params;
        QPDFObjectHandle pageObject = helpers[i].getObjectHandle();
        const double unit = KvPdfUserUnit(pageObject);
        const double width = page.getPaperWidth() * kPointsPerMm / unit;
        const double height = page.getPaperHeight() * kPointsPerMm / unit;
        QPDFObjectHandle box = QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
            QPDFObjectHandle::newReal(0.0, 4), QPDFObjectHandle::newReal(0.0, 4),
            QPDFObjectHandle::newReal(width, 4), QPDFObjectHandle::newReal(height, 4)});
        pageObject.replaceKey("/MediaBox", box);
        if (pageObject.hasKey("/CropBox"))
            pageObject.removeKey("/CropBox");
    }
    lineText.AddToPages(pdf, helpers);
}

// Writes the document with the document information to the output. Throws what qpdf
// throws, and what the output throws when the stream does not take the bytes.
void writeDocument(QPDF& pdf, const PDFExportParams& params, StreamPipeline& output)
{
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary())
    {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    for (const auto& entry : documentInformation(params))
        if (!entry.second->isEmpty())
            info.replaceKey(entry.first, QPDFObjectHandle::newUnicodeString(utf8(*entry.second)));
    QPDFWriter writer(pdf);
    // The pages' streams go out as they were compressed, neither decoded nor deflated again.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setOutputPipeline(&output);
    writer.write();
}

// Gives every page of the file QPdfWriter drew its exact size, writes the document
// information and the document to the stream; exOk, exWriteFailed when the stream does not
// take it, or exInternalError when the drawn file is no PDF qpdf can read or write.
OdUInt32 finishQtPages(const QString& drawn, const std::vector<Page>& pages, const PDFExportParams& params,
                       const CKvPdfType3Text& lineText, OdStreamBuf& out)
{
    StreamPipeline output(out);
    try
    {
        const QByteArray drawnName = QFile::encodeName(drawn);
        QPDF pdf;
        pdf.processFile(drawnName.constData());
        std::vector<QPDFPageObjectHelper> helpers = QPDFPageDocumentHelper(pdf).getAllPages();
        if (helpers.size() != pages.size())
            return exInternalError;
        completePages(pdf, helpers, pages, lineText);
        writeDocument(pdf, params, output);
        return exOk;
    }
    catch (const std::exception&)
    {
        return output.failed() ? exWriteFailed : exInternalError;
    }
}

// Pages drawn on a page device, with their line-font text.
struct DrawnPages
{
    const CKvPdfPageDevice* device;
    const CKvPdfType3Text* lineText;
};

// Writes the document of the drawn pages, in order, with the document information to the
// stream; exOk, exWriteFailed when the stream does not take it, or exInternalError when the
// pages cannot be read back from their file.
OdUInt32 writePages(const std::vector<DrawnPages>& drawn, const PDFExportParams& params, OdStreamBuf& out)
{
    bool outputFailed = false;
    CKvPdfDocumentWriter document(
        [&](const char* data, size_t size)
        {
            while (size > 0)
            {
                const OdUInt32 part = static_cast<OdUInt32>(std::min<size_t>(size, 1u << 30));
                if (out.putBytes(data, part) != part)
                {
                    outputFailed = true;
                    return false;
                }
                data += part;
                size -= part;
            }
            return true;
        });
    for (const DrawnPages& pages : drawn)
        if (!pages.device->WritePages(document, pages.lineText))
            break;
    for (const auto& entry : documentInformation(params))
        document.SetInfo(entry.first, CKvString(*entry.second).toQString());
    if (!document.Failed() && document.Finish())
        return exOk;
    return outputFailed ? exWriteFailed : exInternalError;
}

// Paints page i of the export on the painter, whose device is at the page; exOk,
// exCancelled or exInternalError.
OdUInt32 paintPage(QPainter& painter, const std::vector<Page>& pages, size_t i, const PDFExportParams& params,
                   CKvPdfType3Text& lineText, KvProgressorUtils::Progressor* progressor = nullptr)
{
    const bool zoomToExtents = (params.m_flags & PDFExportParams::kZoomToExtentsMode) != 0;
    painter.save();
    try
    {
        CKvPageRequest request;
        request.layoutId = pages[i].layoutId;
        request.index = unsigned(i);
        request.page = pages[i].params;
        request.zoomToExtents = zoomToExtents;
        request.clipViewports = (params.m_exportOptions & 1) == 0;
        request.dpi = kDrawingDpi;
        request.progressor = progressor;
        KvPaintLayout(painter, *params.m_pageDrawing, request, &lineText);
    }
    catch (const OdEdCancel&)
    {
        painter.restore();
        return exCancelled;
    }
    catch (...)
    {
        painter.restore();
        return exInternalError;
    }
    painter.restore();
    return exOk;
}

// The pages drawn by QPdfWriter into the file, each page's height in whole points.
OdUInt32 drawWithQt(QTemporaryFile& drawn, const std::vector<Page>& pages, const PDFExportParams& params,
                    CKvPdfType3Text& lineText)
{
    QPdfWriter writer(&drawn);
    writer.setResolution(kDrawingDpi);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const OdGsPageParams& p = pages[i].params;
        const QPageLayout layout(QPageSize(QSizeF(p.getPaperWidth(), p.getPaperHeight()), QPageSize::Millimeter,
                                           QString(), QPageSize::ExactMatch),
                                 QPageLayout::Portrait, QMarginsF());
        if (!writer.setPageLayout(layout))
            return exBadPageParams;
        if (i == 0)
        {
            if (!painter.begin(&writer))
                return exWriteFailed;
        }
        else if (!writer.newPage())
        {
            return exWriteFailed;
        }
        const double heightPt = writer.pageLayout().fullRectPoints().height();
        painter.save();
        // Whole points of QPdfWriter: the drawing starts at the paper's exact top.
        const double shift = (heightPt - p.getPaperHeight() * kPointsPerMm) * kDrawingDpi / 72.0;
        painter.translate(0.0, shift);
        lineText.BeginPage(writer);
        const OdUInt32 painted = paintPage(painter, pages, i, params, lineText);
        painter.restore();
        if (painted != exOk)
        {
            painter.end();
            return painted;
        }
        lineText.EndPage();
    }
    return painter.end() ? exOk : exWriteFailed;
}

// The progressor of a sheet drawn beside others: it is cancelled once any sheet ends the
// export (a cancel, a failure) or the caller's progressor, which the calling thread polls,
// is cancelled.
class SheetProgressor : public KvProgressorUtils::Progressor
{
public:
    explicit SheetProgressor(const std::atomic<bool>& stop) : m_stop(stop) {}
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override { return m_stop.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& m_stop;
};

// A sheet drawn on a worker thread: its page writer into a file of its own, its line text.
// The file goes with the sheet.
struct Sheet
{
    std::unique_ptr<QTemporaryFile> drawn;
    std::unique_ptr<CKvPdfType3Text> lineText;
    std::unique_ptr<CKvPdfPageDevice> device;
    OdUInt32 result = exCancelled; // until it is drawn
};

// Draws page i of the export as the sheet's only page; exOk, exCancelled, exWriteFailed or
// exInternalError.
OdUInt32 drawSheet(Sheet& sheet, const std::vector<Page>& pages, size_t i, const PDFExportParams& params,
                   KvProgressorUtils::Progressor& progressor, unsigned deflaters)
{
    sheet.lineText.reset(new CKvPdfType3Text);
    sheet.device.reset(new CKvPdfPageDevice(sheet.drawn->handle(), kDrawingDpi, deflaters));
    CKvPdfPageDevice& device = *sheet.device;
    const OdGsPageParams& p = pages[i].params;
    device.NewPage(p.getPaperWidth(), p.getPaperHeight());
    QPainter painter;
    if (!painter.begin(&device))
        return exWriteFailed;
    sheet.lineText->BeginPage(device.DeviceToPage(), device.SizePixels());
    const OdUInt32 painted = paintPage(painter, pages, i, params, *sheet.lineText, &progressor);
    if (painted != exOk)
    {
        painter.end();
        device.Abandon();
        return painted;
    }
    sheet.lineText->EndPage();
    const bool ended = painter.end();
    return ended && device.AddText(sheet.lineText->TakeText(0)) && device.Finish() ? exOk : exWriteFailed;
}

// The threads sheets are drawn on. They live as long as the process, started once and
// taken again by later exports; threads are added as sheets need them.
class SheetThreads
{
public:
    static SheetThreads& Get()
    {
        static SheetThreads* const threads = new SheetThreads; // never ended
        return *threads;
    }

    // Runs the task on one of at least `threads` threads.
    void Run(std::function<void()> task, unsigned threads)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_threads < threads)
        {
            std::thread([this]() { work(); }).detach();
            ++m_threads;
        }
        m_tasks.push_back(std::move(task));
        m_queued.notify_one();
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_queued.wait(lock, [this]() { return !m_tasks.empty(); });
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    unsigned m_threads = 0;
};

// How many sheets are drawn at once: as many as the tests ask for, else half the cores (the
// page writers' deflating takes the others), at most one a sheet.
unsigned sheetThreads(size_t sheets)
{
    const int asked = KvPdfExportTestSupport::SheetThreads();
    const unsigned threads = asked > 0 ? unsigned(asked) : std::max(1u, std::thread::hardware_concurrency() / 2);
    return unsigned(std::min<size_t>(threads, sheets));
}

// Draws every sheet on `threads` worker threads, each sheet into its own file; the calling
// thread polls the caller's progressor meanwhile. The first failure in page order, else
// exCancelled when a sheet was cancelled (every other sheet stops then), else exOk.
OdUInt32 drawSheets(std::vector<Sheet>& sheets, const std::vector<Page>& pages, const PDFExportParams& params,
                    unsigned threads)
{
    std::atomic<bool> stop{false};
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    unsigned running = 0;
    SheetProgressor progressor(stop);
    // The sheets' page writers share the cores the sheets leave for deflating.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned deflaters =
        std::max(1u, std::min(CKvPdfChunkDeflater::DefaultThreads(), cores > threads ? (cores - threads) / threads : 1u));
    auto work = [&]()
    {
        for (size_t i = next++; i < sheets.size() && !stop; i = next++)
        {
            try
            {
                sheets[i].result = drawSheet(sheets[i], pages, i, params, progressor, deflaters);
            }
            catch (...)
            {
                sheets[i].result = exInternalError;
            }
            if (sheets[i].result != exOk)
                stop = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        ended.notify_one();
    };
    for (unsigned t = 0; t < threads; ++t)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++running;
        }
        SheetThreads::Get().Run(work, threads);
    }
    KvProgressorUtils::Progressor* caller = params.m_pageDrawing->progressor();
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0)
    {
        ended.wait_for(lock, std::chrono::milliseconds(20));
        if (caller && !stop)
        {
            lock.unlock();
            if (caller->isCancelled())
                stop = true;
            lock.lock();
        }
    }
    lock.unlock();
    // A cancel before the pages are joined ends the export too.
    if (caller && !stop && caller->isCancelled())
        return exCancelled;
    for (const Sheet& sheet : sheets)
        if (sheet.result != exOk && sheet.result != exCancelled)
            return sheet.result;
    for (const Sheet& sheet : sheets)
        if (sheet.result != exOk)
            return exCancelled;
    return exOk;
}

// Joins the sheets' pages in order into one document, written with the document information
// to the stream: exOk, exWriteFailed or exInternalError.
OdUInt32 finishSheets(const std::vector<Sheet>& sheets, const PDFExportParams& params, OdStreamBuf& out)
{
    std::vector<DrawnPages> drawn;
    for (const Sheet& sheet : sheets)
        drawn.push_back(DrawnPages{sheet.device.get(), sheet.lineText.get()});
    return writePages(drawn, params, out);
}

// The export of several sheets drawn at the same time on `threads` threads.
OdUInt32 exportSheets(const std::vector<Page>& pages, const PDFExportParams& params, unsigned threads)
{
    std::vector<Sheet> sheets(pages.size());
    for (Sheet& sheet : sheets)
    {
        sheet.drawn.reset(new QTemporaryFile(QDir(QDir::tempPath()).filePath("kv-pdf-pages-XXXXXX.pdf")));
        if (!sheet.drawn->open())
            return exWriteFailed;
    }
    const OdUInt32 drawn = drawSheets(sheets, pages, params, threads);
    if (drawn != exOk)
        return drawn;
    return finishSheets(sheets, params, *params.m_outputStream);
}

class PdfExporter : public PdfExport
{
public:
    OdUInt32 exportPdf(PDFExportParams& params) override
    {
        if (!params.m_database)
            return exNullDatabase;
        if (params.m_outputStream.isNull())
            return exNullOutputStream;
        if (!params.m_pageDrawing)
            return exNoPageDrawing;
        std::vector<Page> pages;
        const OdUInt32 count = params.m_layouts.size();
        if (count == 0 || (params.m_pageParams.size() != 1 && params.m_pageParams.size() != count))
            return exBadPageParams;
        const bool zoomToExtents = (params.m_flags & PDFExportParams::kZoomToExtentsMode) != 0;
        for (OdUInt32 i = 0; i < count; ++i)
        {
            Page page;
            page.layoutId = params.m_database->findLayoutNamed(params.m_layouts[i]);
            if (page.layoutId.isNull())
                return exLayoutNotFound;
            page.params = params.m_pageParams[params.m_pageParams.size() == 1 ? 0 : i];
            if (!describesPage(page.params))
                return exBadPageParams;
            // A layout whose page setup names no paper has no plot area of its own.
            const OdDbLayoutPtr layout = OdDbLayout::cast(page.layoutId.openObject(OdDb::kForRead));
            double width = 0.0, height = 0.0;
            layout->getPlotPaperSize(width, height);
            if (!zoomToExtents && !(width > 0.0 && height > 0.0))
                return exBadPageParams;
            pages.push_back(page);
        }

        // Several sheets of a drawing that allows it are drawn at the same time, each into a
        // file of its own.
        if (pages.size() >= 2 && params.m_pageDrawing->drawsPagesConcurrently() &&
            !KvPdfExportTestSupport::UsesQtWriter())
        {
            const unsigned threads = sheetThreads(pages.size());
            if (threads >= 2)
                return exportSheets(pages, params, threads);
        }

        // The pages are drawn into a file of their own, which goes when the export ends.
        QTemporaryFile drawn(QDir(QDir::tempPath()).filePath("kv-pdf-pages-XXXXXX.pdf"));
        if (!drawn.open())
            return exWriteFailed;
        // Line-font text of the pages, written after each page's drawing.
        CKvPdfType3Text lineText;
        if (KvPdfExportTestSupport::UsesQtWriter())
        {
            const OdUInt32 drawnResult = drawWithQt(drawn, pages, params, lineText);
            if (drawnResult != exOk)
                return drawnResult;
            if (!drawn.flush() || drawn.error() != QFileDevice::NoError)
                return exWriteFailed;
            return finishQtPages(drawn.fileName(), pages, params, lineText, *params.m_outputStream);
        }
        CKvPdfPageDevice device(drawn.handle(), kDrawingDpi);
        QPainter painter;
        for (size_t i = 0; i < pages.size(); ++i)
        {
            const OdGsPageParams& p = pages[i].params;
            device.NewPage(p.getPaperWidth(), p.getPaperHeight());
            if (i == 0 && !painter.begin(&device))
                return exWriteFailed;
            lineText.BeginPage(device.DeviceToPage(), device.SizePixels());
            const OdUInt32 painted = paintPage(painter, pages, i, params, lineText);
            if (painted != exOk)
            {
                painter.end();
                device.Abandon();
                return painted;
            }
            lineText.EndPage();
            // The page's text follows its painting in the file.
            if (!device.AddText(lineText.TakeText(i)))
            {
                painter.end();
                device.Abandon();
                return exWriteFailed;
            }
        }
        if (!painter.end() || !device.Finish())
            return exWriteFailed;
        return writePages({DrawnPages{&device, &lineText}}, params, *params.m_outputStream);
    }

    OdString exportPdfErrorCode(OdUInt32 errorCode) override
    {
        switch (errorCode)
        {
        case exOk:
            return OdString("No error.");
        case exNullDatabase:
            return OdString("There is no drawing to export.");
        case exNullOutputStream:
            return OdString("There is no file to write to.");
        case exLayoutNotFound:
            return OdString("A layout to export is not in the drawing.");
        case exWriteFailed:
            return OdString("The PDF file cannot be written.");
        case exCancelled:
            return OdString("The export was cancelled.");
        case exBadPageParams:
            return OdString("The page parameters describe no page.");
        case exNoPageDrawing:
            return OdString("Nothing was given to draw the pages with.");
        default:
            return OdString("Internal error of the PDF export.");
        }
    }
};

class PdfExportModuleImpl : public PdfExportModule
{
public:
    PdfExportPtr create() override { return PdfExportPtr(OdRxObjectImpl<PdfExporter>::createObject()); }
};

} // namespace
} // namespace TD_PDF_2D_EXPORT

ODRX_DEFINE_DYNAMIC_MODULE(TD_PDF_2D_EXPORT::PdfExportModuleImpl)
