/*
 * Builds a PDF file front to back in a buffer that goes to the output in blocks. Each object gets
 * its number and its byte position when it is started, and Finish turns the positions into the
 * cross-reference table. The page tree and the catalog get their numbers first but are written
 * last, so pages can name their parent before the list of pages is complete. Failures are
 * remembered in flags and reported by Finish, so callers may go on adding objects after one.
 */
#include "KvPdfDocumentWriter.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace
{
// What goes to the output at once, at most: the writer's buffer, which file copies are read into.
const size_t kBlock = size_t(1) << 20;
// Streams shorter than this are written as they are.
const size_t kCompressFrom = 64;
} // namespace

CKvPdfDocumentWriter::CKvPdfDocumentWriter(Output output) : m_output(std::move(output))
{
    m_buffer.reserve(kBlock + kBlock / 4);
    // The four bytes above 127 in the comment line mark the file as binary for programs that
    // transfer it.
    write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    m_catalog = reserve();
    m_pageTree = reserve();
}

CKvPdfDocumentWriter::~CKvPdfDocumentWriter() = default;

int CKvPdfDocumentWriter::reserve()
{
    // Numbers start at 1, as object 0 is the head of the free list; the position stays 0 until
    // start fills it in.
    m_offsets.push_back(0);
    return int(m_offsets.size());
}

int CKvPdfDocumentWriter::start(int number)
{
    // The position is what has left the buffer plus what is still in it: 1,048,600 bytes flushed
    // and 50 waiting give 1,048,650.
    m_offsets[size_t(number) - 1] = m_offset + m_buffer.size();
    char head[32];
    const int n = std::snprintf(head, sizeof(head), "%d 0 obj\n", number);
    write(head, size_t(n));
    return number;
}

void CKvPdfDocumentWriter::write(const char* data, size_t size)
{
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBlock)
        flush();
}

void CKvPdfDocumentWriter::flush()
{
    if (!m_failed && !m_buffer.empty() && !m_output(m_buffer.data(), m_buffer.size()))
        m_failed = true;
    // The buffer is emptied after a failure too, so memory stays bounded while the caller carries
    // on.
    m_offset += m_buffer.size();
    m_buffer.clear();
}

int CKvPdfDocumentWriter::AddObject(const std::string& body)
{
    const int number = start(reserve());
    write(body);
    write("\nendobj\n");
    return number;
}

int CKvPdfDocumentWriter::AddStream(const std::string& data)
{
    std::string compressed;
    const bool deflated =
        data.size() >= kCompressFrom && m_compressor.Deflate(data, compressed) && compressed.size() < data.size();
    const std::string& bytes = deflated ? compressed : data;
    const int number = start(reserve());
    write("<< /Length " + std::to_string(bytes.size()) + (deflated ? " /Filter /FlateDecode" : "") +
          " >>\nstream\n");
    write(bytes);
    write("\nendstream\nendobj\n");
    return number;
}

int CKvPdfDocumentWriter::AddStreamFromFile(const std::string& entries, int fileDescriptor, std::uint64_t offset,
                                            std::uint64_t length)
{
    const int number = start(reserve());
    // The length stands ahead of the data, so exactly that many bytes must follow; a file that
    // ends early fails the writer.
    write("<< /Length " + std::to_string(length) + (entries.empty() ? "" : " ") + entries + " >>\nstream\n");
    // Read straight into the buffer, at most a block at a time.
    while (length > 0 && !m_failed)
    {
        if (m_buffer.size() >= kBlock)
            flush();
        const size_t at = m_buffer.size();
        const size_t want = size_t(std::min<std::uint64_t>(length, kBlock - at));
        m_buffer.resize(at + want);
        const ssize_t n = ::pread(fileDescriptor, &m_buffer[at], want, off_t(offset));
        // Keeps just the bytes that were read; an error (-1) keeps none, and an interrupted read
        // is tried again from the same offset.
        m_buffer.resize(at + size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_failed = m_readFailed = true;
            break;
        }
        offset += std::uint64_t(n);
        length -= std::uint64_t(n);
    }
    write("\nendstream\nendobj\n");
    return number;
}

void CKvPdfDocumentWriter::SetInfo(const char* key, const QString& value)
{
    if (value.isEmpty())
        return;
    m_info += ' ';
    m_info += key;
    m_info += ' ';
    KvPdfFormat::appendTextString(m_info, value);
}

bool CKvPdfDocumentWriter::Finish()
{
    std::string kids;
    for (int page : m_pages)
        kids += ' ' + std::to_string(page) + " 0 R";
    start(m_pageTree);
    write("<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(m_pages.size()) + " >>\nendobj\n");
    start(m_catalog);
    write("<< /Type /Catalog /Pages " + std::to_string(m_pageTree) + " 0 R >>\nendobj\n");
    // The information object must be added before the table's position is taken, as it is itself
    // an entry of the table.
    const int info = m_info.empty() ? 0 : AddObject("<<" + m_info + " >>");
    const std::uint64_t xref = m_offset + m_buffer.size();
    write("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (std::uint64_t at : m_offsets)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%010llu 00000 n \n", static_cast<unsigned long long>(at));
        // An entry is exactly 20 bytes, counting the space before the line feed: 10 digits, a
        // space, 5 digits, a space, the letter and the two-byte line end. Readers find an entry by
        // multiplying its number by 20.
        write(line, 20);
    }
    write("trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " + std::to_string(m_catalog) +
          " 0 R" + (info ? " /Info " + std::to_string(info) + " 0 R" : std::string()) + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
    flush();
    return !m_failed;
}
