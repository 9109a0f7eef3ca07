// Loading, making and closing documents, and importing pages between them.

#include "fpdf_edit.h"
#include "fpdf_ppo.h"

#include "PdfiumState.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace
{
// The one-based pages that a range text names, as zero-based indexes; false when the
// text is not a list of pages and ranges within the page count.
bool parseRange(const char* text, int pageCount, std::vector<int>& pages)
{
    // An empty text yields no items and fails at the final test. Order and repeats are kept:
    // "3,1,1" gives 2, 0, 0.
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        int first = 0, last = 0;
        char dash = 0, rest = 0;
        // The count of converted fields tells the forms apart: "5" gives 1 and "5-7" gives 3,
        // while "5-" gives 2 and "5-7x" gives 4 and both are refused. An empty item, as in "1,,3",
        // converts nothing and is refused too.
        const int n = std::sscanf(item.c_str(), "%d%c%d%c", &first, &dash, &last, &rest);
        if (n == 1)
            last = first;
        else if (n != 3 || dash != '-')
            return false;
        if (first < 1 || last < first || last > pageCount)
            return false;
        for (int p = first; p <= last; ++p)
            pages.push_back(p - 1);
    }
    return !pages.empty();
}
} // namespace

extern "C"
{
    FPDF_DOCUMENT FPDF_CreateNewDocument(void)
    {
        if (!PdfiumState::ready())
            return nullptr;
        auto pdf = std::make_shared<QPDF>();
        pdf->emptyPDF();
        PdfiumState::setLastError(FPDF_ERR_SUCCESS);
        return PdfiumState::adopt(std::move(pdf));
    }

    FPDF_DOCUMENT FPDF_LoadDocument(FPDF_STRING file_path, FPDF_BYTESTRING password)
    {
        if (!PdfiumState::ready())
            return nullptr;
        const std::string path = PdfiumState::toUtf8(file_path);
        // Opening the file once beforehand reports a missing or unreadable file as FPDF_ERR_FILE
        // before qpdf is involved.
        if (FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb"))
            std::fclose(f);
        else
        {
            PdfiumState::setLastError(FPDF_ERR_FILE);
            return nullptr;
        }
        auto pdf = std::make_shared<QPDF>();
        auto file = std::make_shared<ClosedFileInputSource>(path.c_str());
        // Both settings must precede processInputSource. Suppressed warnings are not printed but
        // still collected, and without recovery qpdf throws on a damaged file instead of
        // rebuilding its cross-reference table.
        pdf->setSuppressWarnings(true);
        pdf->setAttemptRecovery(false);
        try
        {
            // ClosedFileInputSource otherwise opens the file anew for each read; parsing makes
            // many.
            file->stayOpen(true);
            pdf->processInputSource(file, password ? password : "");
            pdf->getAllPages(); // reads the page tree, which may be damaged too
        }
        catch (const QPDFExc& e)
        {
            // QPDFExc is caught ahead of std::exception, its base, because only it carries the
            // code that separates a password problem from a damaged file.
            PdfiumState::setLastError(e.getErrorCode() == qpdf_e_password ? FPDF_ERR_PASSWORD
                                      : e.getErrorCode() == qpdf_e_system ? FPDF_ERR_FILE
                                                                          : FPDF_ERR_FORMAT);
            return nullptr;
        }
        catch (const std::exception&)
        {
            PdfiumState::setLastError(FPDF_ERR_FORMAT);
            return nullptr;
        }
        PdfiumState::setLastError(FPDF_ERR_SUCCESS);
        FPDF_DOCUMENT document = PdfiumState::adopt(std::move(pdf));
        // The document keeps the input source so that FPDF_CloseDocument can close the file and
        // FPDF_ImportPages can pass it on to a destination.
        document->file = std::move(file);
        return document;
    }

    int FPDF_GetPageCount(FPDF_DOCUMENT document)
    {
        if (!document)
            return 0;
        try
        {
            return static_cast<int>(document->pdf->getAllPages().size());
        }
        catch (const std::exception&)
        {
            return 0;
        }
    }

    void FPDF_CloseDocument(FPDF_DOCUMENT document)
    {
        if (!document)
            return;
        // A destination may still share this source through sourceFiles. It can go on reading,
        // since the file is then reopened on demand, but the descriptor is given up now.
        if (document->file)
            document->file->stayOpen(false);
        PdfiumState::release(document);
    }

    FPDF_BOOL FPDF_ImportPages(FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc, FPDF_BYTESTRING pagerange,
                               int index)
    {
        if (!PdfiumState::ready())
            return 0;
        if (!dest_doc || !src_doc || dest_doc == src_doc)
        {
            PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
            return 0;
        }
        try
        {
            QPDFPageDocumentHelper source(*src_doc->pdf);
            QPDFPageDocumentHelper dest(*dest_doc->pdf);
            const std::vector<QPDFPageObjectHelper> sourcePages = source.getAllPages();
            std::vector<int> pages;
            if (!pagerange)
                for (int i = 0; i < int(sourcePages.size()); ++i)
                    pages.push_back(i);
            else if (!parseRange(pagerange, int(sourcePages.size()), pages))
            {
                PdfiumState::setLastError(FPDF_ERR_UNKNOWN);
                return 0;
            }
            const int destCount = FPDF_GetPageCount(dest_doc);
            // A negative index becomes 0 and one past the end becomes destCount, which selects the
            // appending branch.
            const int at = std::clamp(index, 0, destCount);
            if (at < destCount)
            {
                // The reference page is fetched once and stays the same, so pages A and B put
                // before X end up as A, B, X.
                QPDFPageObjectHelper before = dest.getAllPages()[at];
                for (int p : pages)
                    dest.addPageAt(sourcePages[p], true, before);
            }
            else
                for (int p : pages)
                    dest.addPage(sourcePages[p], false);
            // Earlier runs starting at or after the insertion point move back before the new run
            // is added, or it would shift itself. With runs (0,2) and (2,3), two pages imported at
            // 2 give (0,2), (2,2) and (4,3).
            for (auto& run : dest_doc->importRuns)
                if (run.first >= at)
                    run.first += int(pages.size());
            // An empty source imported whole adds no pages and must not leave a run, which would
            // claim a bookmark title.
            if (!pages.empty())
                dest_doc->importRuns.emplace_back(at, int(pages.size()));
            // FPDF_BOOKMARK_CreateBookMarksForEachPage hands out titles in the order of this list,
            // so it has to follow the page order.
            std::sort(dest_doc->importRuns.begin(), dest_doc->importRuns.end());
            // Imported streams are still read from the source when the destination is saved, so
            // the source must outlive its own handle. The search keeps a source imported twice
            // from being listed twice, which would also inflate the file count checked in
            // FPDF_SaveAsCopy.
            if (std::find(dest_doc->sources.begin(), dest_doc->sources.end(), src_doc->pdf) ==
                dest_doc->sources.end())
            {
                dest_doc->sources.push_back(src_doc->pdf);
                // Documents made by FPDF_CreateNewDocument have no file to keep.
                if (src_doc->file)
                    dest_doc->sourceFiles.push_back(src_doc->file);
            }
        }
        catch (const std::exception&)
        {
            PdfiumState::setLastError(FPDF_ERR_FORMAT);
            return 0;
        }
        PdfiumState::setLastError(FPDF_ERR_SUCCESS);
        return 1;
    }
}
