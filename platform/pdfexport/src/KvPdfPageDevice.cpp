#include "KvPdfPageDevice.h"

#include "KvPdfChunkDeflater.h"
#include "KvPdfFormat.h"
#include "KvPdfPaintEngine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace
{
const double kPointsPerMm = 72.0 / 25.4;
// PDF's largest page side in user units.
const double kLargestSide = 14400.0;
// Chunks given to the deflater and not yet written, per worker.
const unsigned kInFlightPerThread = 2;
} // namespace

CKvPdfPageDevice::CKvPdfPageDevice(int fileDescriptor, int dpi, unsigned deflaters)
    : m_fd(fileDescriptor), m_dpi(std::max(1, dpi)), m_engine(new CKvPdfPaintEngine(*this))
{
    static const char kHeader[] = "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
    writeBytes(kHeader, sizeof(kHeader) - 1);
    const unsigned threads = deflaters > 0 ? deflaters : CKvPdfChunkDeflater::DefaultThreads();
    m_deflater.reset(new CKvPdfChunkDeflater([this](size_t sequence, const std::string& compressed)
                                             { return writeChunk(sequence, compressed); },
                                             threads, threads * kInFlightPerThread));
}

CKvPdfPageDevice::~CKvPdfPageDevice()
{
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
    m_widthMm = widthMm;
    m_heightMm = heightMm;
    if (m_inPage)
        m_engine->NextPage();
}

double CKvPdfPageDevice::UserUnit() const
{
    const double largest = std::max(m_widthMm, m_heightMm) * kPointsPerMm;
    return largest > kLargestSide ? largest / kLargestSide : 1.0;
}

QSizeF CKvPdfPageDevice::SizeUnits() const
{
    const double unit = UserUnit();
    return QSizeF(m_widthMm * kPointsPerMm / unit, m_heightMm * kPointsPerMm / unit);
}

QTransform CKvPdfPageDevice::DeviceToPage() const
{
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
    page.firstChunk = m_deflater->Given();
    m_pages.push_back(page);
    m_pageFonts.emplace_back();
    m_inPage = true;
}

void CKvPdfPageDevice::PageEnded()
{
    m_inPage = false;
}

bool CKvPdfPageDevice::GiveContent(std::string& content)
{
    if (content.empty() || m_pages.empty())
        return !m_writeFailed;
    ++m_pages.back().chunks;
    const bool given = m_deflater->Give(std::move(content));
    content = std::string();
    return given;
}

const std::string& CKvPdfPageDevice::AlphaState(int stroke, int fill)
{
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
    if (std::find(used.begin(), used.end(), font) == used.end())
        used.push_back(font);
}

bool CKvPdfPageDevice::writeBytes(const char* data, size_t size)
{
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
    // Chunk streams are the objects 1 to n, in their order.
    if (m_objectOffsets.size() != sequence)
        return false;
    m_objectOffsets.push_back(m_offset);
    const std::string head = std::to_string(sequence + 1) + " 0 obj\n<< /Length " +
                             std::to_string(compressed.size()) + " /Filter /FlateDecode >>\nstream\n";
    static const char kTail[] = "\nendstream\nendobj\n";
    return writeBytes(head.data(), head.size()) && writeBytes(compressed.data(), compressed.size()) &&
           writeBytes(kTail, sizeof(kTail) - 1);
}

bool CKvPdfPageDevice::Finish()
{
    if (m_inPage)
        m_engine->EndPages();
    if (!m_deflater->Finish())
        return false;
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (m_writeFailed)
        return false;
    std::string out;
    auto object = [&](const std::string& body)
    {
        m_objectOffsets.push_back(m_offset + out.size());
        out += std::to_string(m_objectOffsets.size());
        out += " 0 obj\n";
        out += body;
        out += "\nendobj\n";
        return m_objectOffsets.size();
    };
    std::vector<size_t> alphaObjects;
    for (const auto& state : m_alphaStates)
    {
        std::string body = "<< /Type /ExtGState /CA ";
        KvPdfFormat::appendNumber(body, (state.first >> 8) / 255.0, 4);
        body += " /ca ";
        KvPdfFormat::appendNumber(body, (state.first & 255) / 255.0, 4);
        body += " >>";
        alphaObjects.push_back(object(body));
    }
    // The page tree is the object after the pages.
    const size_t pagesObject = m_objectOffsets.size() + m_pages.size() + 1;
    std::string kids;
    for (const Page& page : m_pages)
    {
        const double unit = std::max(page.widthPt, page.heightPt) > kLargestSide
                                ? std::max(page.widthPt, page.heightPt) / kLargestSide
                                : 1.0;
        std::string body = "<< /Type /Page /Parent " + std::to_string(pagesObject) + " 0 R /MediaBox [0 0 ";
        KvPdfFormat::appendNumber(body, page.widthPt / unit, 4);
        body += ' ';
        KvPdfFormat::appendNumber(body, page.heightPt / unit, 4);
        body += ']';
        if (unit != 1.0)
        {
            body += " /UserUnit ";
            KvPdfFormat::appendNumber(body, unit, 6);
        }
        body += " /Resources << /ProcSet [/PDF /Text]";
        if (!page.alphaStates.empty())
        {
            body += " /ExtGState <<";
            for (int state : page.alphaStates)
                body += ' ' + m_alphaStates[size_t(state)].second + ' ' +
                        std::to_string(alphaObjects[size_t(state)]) + " 0 R";
            body += " >>";
        }
        body += " >> /Contents [";
        for (size_t c = 0; c < page.chunks; ++c)
            body += ' ' + std::to_string(page.firstChunk + c + 1) + " 0 R";
        body += " ] >>";
        kids += ' ' + std::to_string(object(body)) + " 0 R";
    }
    object("<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(m_pages.size()) + " >>");
    const size_t catalog = object("<< /Type /Catalog /Pages " + std::to_string(pagesObject) + " 0 R >>");
    const unsigned long long xref = m_offset + out.size();
    out += "xref\n0 " + std::to_string(m_objectOffsets.size() + 1) + "\n0000000000 65535 f \n";
    for (unsigned long long at : m_objectOffsets)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%010llu 00000 n \n", at);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(m_objectOffsets.size() + 1) + " /Root " + std::to_string(catalog) +
           " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return writeBytes(out.data(), out.size());
}

void CKvPdfPageDevice::AddFontsToPages(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages)
{
    for (size_t i = 0; i < pages.size() && i < m_pageFonts.size(); ++i)
    {
        if (m_pageFonts[i].empty())
            continue;
        QPDFObjectHandle resources = pages[i].getObjectHandle().getKey("/Resources");
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        for (int font : m_pageFonts[i])
            fonts.replaceKey(m_outlineText.FontName(font), m_outlineText.FontObject(pdf, font));
        resources.replaceKey("/Font", fonts);
    }
}
