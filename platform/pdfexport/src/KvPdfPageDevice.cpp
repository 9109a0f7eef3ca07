/*
 * Keeps painted pages as compressed streams in a side file and later assembles them into a PDF
 * document. The paint engine hands content to GiveContent(), the deflater compresses it and calls
 * back writeChunk(), which appends the bytes and notes where they lie; a page remembers just its
 * range of chunk numbers. AddText() appends to the same file, so both take the file mutex.
 * WritePages() reads the recorded offsets without locking, so Finish() has to come before it.
 */
#include "KvPdfPageDevice.h"

#include "KvPdfChunkDeflater.h"
#include "KvPdfDocumentWriter.h"
#include "KvPdfFormat.h"
#include "KvPdfPaintEngine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
const double kPointsPerMm = 72.0 / 25.4;
// PDF's largest page side in user units.
const double kLargestSide = 14400.0;
// Chunks given to the deflater and not yet written, per worker.
const unsigned kInFlightPerThread = 2;
} // namespace

// The engine is built while the members declared after it do not exist yet; that works because its
// constructor only stores the reference to the device.
CKvPdfPageDevice::CKvPdfPageDevice(int fileDescriptor, int dpi, unsigned deflaters)
    : m_fd(fileDescriptor), m_dpi(std::max(1, dpi)), m_engine(new CKvPdfPaintEngine(*this))
{
    // The second limit grows with the threads: 4 threads let 8 chunks be in flight.
    const unsigned threads = deflaters > 0 ? deflaters : CKvPdfChunkDeflater::DefaultThreads();
    m_deflater.reset(new CKvPdfChunkDeflater([this](size_t sequence, const std::string& compressed)
                                             { return writeChunk(sequence, compressed); },
                                             threads, threads * kInFlightPerThread));
}

CKvPdfPageDevice::~CKvPdfPageDevice()
{
    // The mutex and chunk list that writeChunk() uses are declared after the deflater and so are
    // destroyed before it; writing has to stop while they still exist.
    Abandon();
}

void CKvPdfPageDevice::Abandon()
{
    if (m_deflater)
        m_deflater->Abandon();
}

bool CKvPdfPageDevice::Failed() const
{
    return m_writeFailed;
}

QPaintEngine* CKvPdfPageDevice::paintEngine() const
{
    return m_engine.get();
}

void CKvPdfPageDevice::NewPage(double widthMm, double heightMm)
{
    // The size is stored before the engine turns the page, because PageStarted() and the new
    // page's base matrix read it. Outside a page nothing else happens until a painter begins.
    m_widthMm = widthMm;
    m_heightMm = heightMm;
    if (m_inPage)
        m_engine->NextPage();
}

double CKvPdfPageDevice::userUnit(double widthPt, double heightPt)
{
    // A side of 28800 points gives a unit of 2, so the page measures 14400 units; smaller pages
    // keep 1.
    const double largest = std::max(widthPt, heightPt);
    return largest > kLargestSide ? largest / kLargestSide : 1.0;
}

double CKvPdfPageDevice::writtenUnit(double widthPt, double heightPt)
{
    // The unit goes through its own six-decimal text, so that sizes are divided by the number a
    // reader will see: 20000 points give 1.388889, not 1.38888....
    std::string text;
    KvPdfFormat::appendNumber(text, userUnit(widthPt, heightPt), 6);
    return std::strtod(text.c_str(), nullptr);
}

double CKvPdfPageDevice::UserUnit() const
{
    return userUnit(m_widthMm * kPointsPerMm, m_heightMm * kPointsPerMm);
}

QSizeF CKvPdfPageDevice::SizeUnits() const
{
    const double unit = UserUnit();
    return QSizeF(m_widthMm * kPointsPerMm / unit, m_heightMm * kPointsPerMm / unit);
}

QTransform CKvPdfPageDevice::DeviceToPage() const
{
    // At 300 dpi a pixel is 0.24 points, and pixel row 0 lands at the full height because y is
    // flipped. These are plain points, not divided by the user unit as SizeUnits() is.
    const double scale = 72.0 / m_dpi;
    return QTransform(scale, 0.0, 0.0, -scale, 0.0, m_heightMm * kPointsPerMm);
}

QSizeF CKvPdfPageDevice::SizePixels() const
{
    return QSizeF(m_widthMm * m_dpi / 25.4, m_heightMm * m_dpi / 25.4);
}

int CKvPdfPageDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric)
    {
    case PdmWidth:
        // A width of 210 mm at 300 dpi is 2480.3 pixels and is reported as 2480.
        return int(std::lround(SizePixels().width()));
    case PdmHeight:
        return int(std::lround(SizePixels().height()));
    case PdmWidthMM:
        return int(std::lround(m_widthMm));
    case PdmHeightMM:
        return int(std::lround(m_heightMm));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

void CKvPdfPageDevice::PageStarted()
{
    Page page;
    page.widthPt = m_widthMm * kPointsPerMm;
    page.heightPt = m_heightMm * kPointsPerMm;
    // This has to be the sequence number of the next chunk, since WritePages() uses it as an index
    // into m_chunks.
    page.firstChunk = m_deflater->Given();
    m_pages.push_back(page);
    // Grows together with m_pages, so one index serves both lists.
    m_pageFonts.emplace_back();
    m_inPage = true;
}

void CKvPdfPageDevice::PageEnded()
{
    m_inPage = false;
}

bool CKvPdfPageDevice::GiveContent(std::string& content)
{
    // Empty content must not be counted: the page's chunk count has to match the sequence numbers
    // used up.
    if (content.empty() || m_pages.empty())
        return !m_writeFailed;
    ++m_pages.back().chunks;
    const bool given = m_deflater->Give(std::move(content));
    // Leaves the caller an empty string whatever the move left behind.
    content = std::string();
    return given;
}

const std::string& CKvPdfPageDevice::AlphaState(int stroke, int fill)
{
    // Stroke 128 and fill 255 make the key 33023; WritePages() takes the two apart again. The
    // returned reference points into a vector that may grow on a later call, so the name has to be
    // used at once.
    const int key = stroke * 256 + fill;
    auto found = m_alphaByKey.find(key);
    if (found == m_alphaByKey.end())
    {
        found = m_alphaByKey.emplace(key, int(m_alphaStates.size())).first;
        m_alphaStates.emplace_back(key, "/KvGA" + std::to_string(m_alphaStates.size()));
    }
    if (!m_pages.empty())
    {
        std::vector<int>& used = m_pages.back().alphaStates;
        if (std::find(used.begin(), used.end(), found->second) == used.end())
            used.push_back(found->second);
    }
    return m_alphaStates[size_t(found->second)].second;
}

void CKvPdfPageDevice::UsesFont(int font)
{
    if (m_pageFonts.empty())
        return;
    std::vector<int>& used = m_pageFonts.back();
    // A font is listed once a page, so its name appears once in the page's font resources.
    if (std::find(used.begin(), used.end(), font) == used.end())
        used.push_back(font);
}

bool CKvPdfPageDevice::writeBytes(const char* data, size_t size)
{
    // A write may take part of the data: after 4096 of 10000 bytes the loop goes on with the other
    // 5904. The caller holds the file mutex. Offsets count from 0, so the descriptor has to start
    // at the beginning of the file.
    while (size > 0 && !m_writeFailed)
    {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_writeFailed = true;
            break;
        }
        data += n;
        size -= size_t(n);
        m_offset += static_cast<unsigned long long>(n);
    }
    return !m_writeFailed;
}

bool CKvPdfPageDevice::writeChunk(size_t sequence, const std::string& compressed)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    // A chunk's place in the list is its sequence number, so one that comes out of turn is
    // refused.
    if (m_chunks.size() != sequence)
        return false;
    Stream chunk;
    chunk.offset = m_offset;
    chunk.length = compressed.size();
    m_chunks.push_back(chunk);
    return writeBytes(compressed.data(), compressed.size());
}

bool CKvPdfPageDevice::AddText(std::vector<CKvPdfType3Text::TextPiece> text)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (m_pages.empty())
        return !m_writeFailed;
    for (const CKvPdfType3Text::TextPiece& piece : text)
    {
        if (piece.bytes.empty())
            continue;
        Stream stream;
        stream.offset = m_offset;
        stream.length = piece.bytes.size();
        stream.deflated = piece.deflated;
        // A piece is recorded after all of it is written, so no page refers to a partly written
        // one.
        if (!writeBytes(piece.bytes.data(), piece.bytes.size()))
            break;
        m_pages.back().text.push_back(stream);
    }
    return !m_writeFailed;
}

bool CKvPdfPageDevice::Finish()
{
    // Ending the page hands over its last chunk, so this comes before the deflater finishes.
    if (m_inPage)
        m_engine->EndPages();
    if (!m_deflater->Finish())
        return false;
    // Locked only now: writeChunk() needs the same mutex to write the remaining chunks.
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return !m_writeFailed;
}

bool CKvPdfPageDevice::WritePages(CKvPdfDocumentWriter& document, const CKvPdfType3Text* lineText) const
{
    auto reference = [](int object) { return ' ' + std::to_string(object) + " 0 R"; };
    // Each page's content: its painting, then its line-font text.
    std::vector<std::string> contents(m_pages.size());
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        const Page& page = m_pages[i];
        std::string& list = contents[i];
        if (!page.text.empty())
            list += reference(document.AddStream("q\n"));
        // The second bound leaves out chunks that were given but never recorded, as after a
        // failure.
        for (size_t c = page.firstChunk; c < page.firstChunk + page.chunks && c < m_chunks.size(); ++c)
            list += reference(document.AddStreamFromFile("/Filter /FlateDecode", m_fd, m_chunks[c].offset,
                                                         m_chunks[c].length));
        if (page.text.empty())
            continue;
        std::string start = "Q\n";
        // The text is in the unit the page's dictionary gives, as readers take it.
        const double unit = writtenUnit(page.widthPt, page.heightPt);
        // With a unit of 2 the matrix is 0.5 0 0 0.5, so a text coordinate of 1000 falls at 500
        // units, which is 1000 points.
        if (std::fabs(unit - 1.0) > 1e-9)
        {
            KvPdfFormat::appendNumber(start, 1.0 / unit, 6);
            start += " 0 0 ";
            KvPdfFormat::appendNumber(start, 1.0 / unit, 6);
            start += " 0 0 cm\n";
        }
        list += reference(document.AddStream(start));
        for (const Stream& text : page.text)
            list += reference(document.AddStreamFromFile(text.deflated ? "/Filter /FlateDecode" : "", m_fd,
                                                         text.offset, text.length));
    }
    if (document.Failed())
        return false;

    std::vector<int> alphaObjects;
    for (const auto& state : m_alphaStates)
    {
        std::string body = "<< /Type /ExtGState /CA ";
        // The key 33023 gives 128 / 255, written 0.502, for strokes and 1 for fills. Objects are
        // added in the order of m_alphaStates, so a state's index finds its object too.
        KvPdfFormat::appendNumber(body, (state.first >> 8) / 255.0, 4);
        body += " /ca ";
        KvPdfFormat::appendNumber(body, (state.first & 255) / 255.0, 4);
        body += " >>";
        alphaObjects.push_back(document.AddObject(body));
    }
    // The fonts the pages use, in the order they were made.
    std::vector<int> outlineObjects(m_outlineText.FontCount(), 0);
    // The list first holds marks, 1 for a used font, and then the object numbers in their place; a
    // font no page uses is not written.
    for (const std::vector<int>& fonts : m_pageFonts)
        for (int font : fonts)
            outlineObjects[size_t(font)] = 1;
    for (size_t font = 0; font < outlineObjects.size(); ++font)
        if (outlineObjects[font])
            outlineObjects[font] = m_outlineText.WriteFont(document, int(font));
    const std::vector<int> lineObjects = lineText ? lineText->WriteFonts(document) : std::vector<int>();

    // The page dictionaries come last because they name the content, state and font objects by
    // number.
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        const Page& page = m_pages[i];
        // The box in the unit as written: the two give the paper's exact size.
        const double unit = writtenUnit(page.widthPt, page.heightPt);
        std::string body = "<< /Type /Page /Parent " + std::to_string(document.PageTree()) + " 0 R /MediaBox [0 0 ";
        KvPdfFormat::appendNumber(body, page.widthPt / unit, 4);
        body += ' ';
        KvPdfFormat::appendNumber(body, page.heightPt / unit, 4);
        body += ']';
        if (userUnit(page.widthPt, page.heightPt) != 1.0)
        {
            body += " /UserUnit ";
            KvPdfFormat::appendNumber(body, userUnit(page.widthPt, page.heightPt), 6);
        }
        body += " /Resources << /ProcSet [/PDF /Text]";
        if (!page.alphaStates.empty())
        {
            body += " /ExtGState <<";
            for (int state : page.alphaStates)
                body += ' ' + m_alphaStates[size_t(state)].second + reference(alphaObjects[size_t(state)]);
            body += " >>";
        }
        const std::vector<int> noFonts;
        const std::vector<int>& outline = i < m_pageFonts.size() ? m_pageFonts[i] : noFonts;
        const std::vector<int>& line = lineText && !page.text.empty() ? lineText->PageFonts(i) : noFonts;
        if (!outline.empty() || !line.empty())
        {
            body += " /Font <<";
            for (int font : outline)
                body += ' ' + m_outlineText.FontName(font) + reference(outlineObjects[size_t(font)]);
            for (int font : line)
                body += ' ' + lineText->FontName(font) + reference(lineObjects[size_t(font)]);
            body += " >>";
        }
        body += " >> /Contents [" + contents[i] + " ] >>";
        document.AddPage(document.AddObject(body));
    }
    return !document.Failed();
}
