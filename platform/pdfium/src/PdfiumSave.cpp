// Saving documents through the caller's writer, and the outlines of merged documents.

#include "fpdf_bookmark_ext.h"
#include "fpdf_save.h"

#include "PdfiumState.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sys/resource.h>

namespace
{
const size_t kSourcesKeptOpen = 200;
// Descriptors left for the output and the libraries when sources are kept open.
const size_t kSpareDescriptors = 16;

// Whether this many more files may be open at once under the process's descriptor limit.
bool descriptorsLeftFor(size_t files)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    std::error_code error;
    size_t used = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++used;
    return used + files + kSpareDescriptors <= limit.rlim_cur;
}

// Whether qpdf met a problem in the document or one of its sources (a stream it could not
// read writes as an empty stream): the copy is then not whole.
bool anyWarnings(fpdf_document_t__& document)
{
    bool any = !document.pdf->getWarnings().empty();
    for (const auto& source : document.sources)
        any = !source->getWarnings().empty() || any;
    return any;
}

// Hands the file to the writer in blocks of up to 64 KiB. Once the writer stopped the
// save, the rest is dropped (qpdf may finish pipelines where nothing may be thrown).
class WriterPipeline : public Pipeline
{
public:
    WriterPipeline(FPDF_FILEWRITE* writer, long failAfter)
        : Pipeline("FPDF_FILEWRITE", nullptr), m_writer(writer), m_failAfter(failAfter)
    {
        m_buffer.reserve(kBlock);
    }

    void write(unsigned char const* data, size_t len) override
    {
        if (m_failed)
            return;
        m_buffer.append(reinterpret_cast<const char*>(data), len);
        if (m_buffer.size() >= kBlock)
            flush();
    }
    void finish() override { flush(); }
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kBlock = 64 * 1024;

    void flush()
    {
        if (m_buffer.empty() || m_failed)
            return;
        size_t size = m_buffer.size();
        const bool failing = m_failAfter >= 0 && m_written + long(size) > m_failAfter;
        if (failing)
            size = size_t(m_failAfter - m_written);
        if ((size > 0 &&
             !m_writer->WriteBlock(m_writer, m_buffer.data(), static_cast<unsigned long>(size))) ||
            failing)
            m_failed = true;
        m_written += long(size);
        m_buffer.clear();
    }

    FPDF_FILEWRITE* m_writer;
    long m_failAfter;
    long m_written = 0;
    bool m_failed = false;
    std::string m_buffer;
};
} // namespace

extern "C"
{
    FPDF_BOOL FPDF_SaveAsCopy(FPDF_DOCUMENT document, FPDF_FILEWRITE* pFileWrite, FPDF_DWORD)
    {
        if (!PdfiumState::ready())
            return 0;
        if (!document || !pFileWrite || !pFileWrite->WriteBlock)
        {
            PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
            return 0;
        }
        try
        {
            // As qpdf does: up to a couple of hundred source files stay open during the save,
            // if the process may open that many; else each is opened for each read.
            const bool keepOpen = document->sourceFiles.size() <= kSourcesKeptOpen &&
                                  descriptorsLeftFor(document->sourceFiles.size());
            anyWarnings(*document); // problems of the loading are not the save's
            for (const auto& file : document->sourceFiles)
                file->stayOpen(keepOpen);
            WriterPipeline out(pFileWrite, PdfiumState::saveFailsAfter());
            QPDFWriter writer(*document->pdf);
            writer.setOutputPipeline(&out);
            writer.write();
            for (const auto& file : document->sourceFiles)
                file->stayOpen(false);
            if (out.failed())
                throw std::runtime_error("the writer stopped the save");
            if (anyWarnings(*document))
                throw std::runtime_error("a page could not be copied whole");
        }
        catch (const std::exception&)
        {
            PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
            return 0;
        }
        PdfiumState::setLastError(FPDF_ERR_SUCCESS);
        return 1;
    }

    FPDF_BOOL FPDF_BOOKMARK_CreateBookMarksForEachPage(FPDF_DOCUMENT document, const FPDF_WIDESTRING* titles,
                                                       int count)
    {
        if (!PdfiumState::ready())
            return 0;
        if (!document || !titles || count <= 0)
        {
            PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
            return 0;
        }
        try
        {
            QPDF& pdf = *document->pdf;
            const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
            std::vector<int> targets;
            if (document->importRuns.empty())
                for (int i = 0; i < int(pages.size()); ++i)
                    targets.push_back(i);
            else
                for (const auto& run : document->importRuns)
                    targets.push_back(run.first);
            const int entries = std::min(count, int(targets.size()));

            QPDFObjectHandle outlines =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
            QPDFObjectHandle previous;
            for (int i = 0; i < entries; ++i)
            {
                QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(PdfiumState::toUtf8(titles[i])));
                item.replaceKey("/Parent", outlines);
                QPDFObjectHandle dest = QPDFObjectHandle::newArray();
                dest.appendItem(pages[size_t(targets[size_t(i)])]);
                dest.appendItem(QPDFObjectHandle::newName("/Fit"));
                item.replaceKey("/Dest", dest);
                if (previous.isInitialized())
                {
                    item.replaceKey("/Prev", previous);
                    previous.replaceKey("/Next", item);
                }
                else
                    outlines.replaceKey("/First", item);
                previous = item;
            }
            if (entries > 0)
            {
                outlines.replaceKey("/Last", previous);
                outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(entries));
            }
            QPDFObjectHandle root = pdf.getRoot();
            root.replaceKey("/Outlines", outlines);
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        catch (const std::exception&)
        {
            PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
            return 0;
        }
        PdfiumState::setLastError(FPDF_ERR_SUCCESS);
        return 1;
    }
}
