/*
 * Keeps the process-wide state behind the PDF library's C calls. One mutex guards the initialised
 * flag and the counts, while the save limit is atomic and read without it. Init and destroy set
 * the flag that ready() tests, and adopt() and release() keep the open count in step with the
 * document handles.
 */
#include "PdfiumState.h"

#include "PdfiumTestSupport.h"

#include <atomic>

namespace
{
std::mutex g_mutex;
bool g_initialised = false;
KvPdfiumTest::Counts g_counts;
std::atomic<long> g_saveFailsAfter{-1};
thread_local unsigned long t_lastError = FPDF_ERR_SUCCESS;
} // namespace

namespace PdfiumState
{
bool ready()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_initialised)
        t_lastError = FPDF_ERR_UNKNOWN;
    return g_initialised;
}

void setLastError(unsigned long error)
{
    t_lastError = error;
}

FPDF_DOCUMENT adopt(std::shared_ptr<QPDF> pdf)
{
    auto* document = new fpdf_document_t__;
    document->pdf = std::move(pdf);
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_counts.openDocuments;
    return document;
}

// Must get each adopted handle once, since every call lowers the count, even for null.
void release(FPDF_DOCUMENT document)
{
    delete document;
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_counts.openDocuments;
}

std::string toUtf8(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
    {
        // A negative wchar_t becomes a huge unsigned value here, so the range test below turns it
        // into U+FFFD.
        auto c = static_cast<unsigned long>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // For example, 0x20AC gives E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

long saveFailsAfter()
{
    return g_saveFailsAfter;
}
} // namespace PdfiumState

extern "C"
{
    void FPDF_InitLibrary(void)
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_initialised = true;
        ++g_counts.initLibrary;
    }

    void FPDF_DestroyLibrary(void)
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // A flag, not a nesting count: one destroy ends any number of inits.
        g_initialised = false;
        ++g_counts.destroyLibrary;
    }

    unsigned long FPDF_GetLastError(void)
    {
        return t_lastError;
    }
}

namespace KvPdfiumTest
{
Counts counts()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_counts;
}

void setSaveFailsAfter(long bytes)
{
    g_saveFailsAfter = bytes;
}

void reset()
{
    g_saveFailsAfter = -1;
    // openDocuments stays, because documents still open will lower it when released.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_counts.initLibrary = 0;
    g_counts.destroyLibrary = 0;
}
} // namespace KvPdfiumTest
