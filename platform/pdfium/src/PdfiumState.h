#pragma once

// What the library keeps between calls: whether it is initialised, the documents open and
// the last error of each thread.

#include "fpdfview.h"

#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>
#include <mutex>
#include <utility>
#include <vector>

struct fpdf_document_t__
{
    std::shared_ptr<QPDF> pdf;
    // The file of a loaded document. It is kept open while the document is; once closed,
    // it is opened only for each read, so merging many files needs few file handles.
    std::shared_ptr<ClosedFileInputSource> file;
    // Documents whose pages were imported here, with their files: their streams are read
    // when this one is saved, so they live as long as it does.
    std::vector<std::shared_ptr<QPDF>> sources;
    std::vector<std::shared_ptr<ClosedFileInputSource>> sourceFiles;
    // The runs of pages that each import added: first page index and page count.
    std::vector<std::pair<int, int>> importRuns;
};

namespace PdfiumState
{
// Whether the library is initialised; when not, the last error becomes FPDF_ERR_UNKNOWN.
bool ready();
void setLastError(unsigned long error);

FPDF_DOCUMENT adopt(std::shared_ptr<QPDF> pdf); // a new open document
void release(FPDF_DOCUMENT document);           // closes it

// A wide-character string as UTF-8 (null gives an empty string).
std::string toUtf8(const wchar_t* text);

// The byte count after which saves fail (negative: never).
long saveFailsAfter();
} // namespace PdfiumState
