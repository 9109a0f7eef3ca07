#ifndef KV_PDF_DOCUMENT_WRITER_H
#define KV_PDF_DOCUMENT_WRITER_H

// Writes a whole PDF document, object after object, to an output that takes bytes in order:
// the header, the objects as they are given (streams also copied from a file where the pages
// were drawn), then the page tree, the catalog, the document information, the
// cross-reference table and the trailer. Objects are numbered in the order they are made,
// so that the same document always gives the same bytes. Nothing is read back: the writer
// keeps only where each object starts.

#include "KvPdfChunkDeflater.h"
#include "KvPdfFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QString;

class CKvPdfDocumentWriter : public KvPdfFormat::ObjectSink
{
public:
    // Takes the next bytes of the document; false when it could not, which fails the writer
    // (nothing more is given to it).
    using Output = std::function<bool(const char* data, size_t size)>;

    explicit CKvPdfDocumentWriter(Output output);
    ~CKvPdfDocumentWriter() override;
    CKvPdfDocumentWriter(const CKvPdfDocumentWriter&) = delete;
    CKvPdfDocumentWriter& operator=(const CKvPdfDocumentWriter&) = delete;

    int AddObject(const std::string& body) override;
    // Compressed (FlateDecode) when that makes it shorter.
    int AddStream(const std::string& data) override;
    // A stream of `length` bytes of the file at `offset`, copied as they are; `entries` are
    // the dictionary's entries besides its /Length (such as its /Filter). False when the file
    // cannot be read there (the writer then fails).
    int AddStreamFromFile(const std::string& entries, int fileDescriptor, std::uint64_t offset,
                          std::uint64_t length);

    // The page tree's number, the /Parent of every page.
    int PageTree() const { return m_pageTree; }
    // Adds the page object (made with AddObject) as the next page of the document.
    void AddPage(int object) { m_pages.push_back(object); }
    // Sets an entry of the document information (such as "/Title"); empty values are left out.
    void SetInfo(const char* key, const QString& value);

    // Writes the page tree, the catalog, the information and the document's end, and gives
    // what is left to the output; false when the output or a file failed.
    bool Finish();
    bool Failed() const { return m_failed; }
    // Whether the document could not be read from a page file (not the output failing).
    bool ReadFailed() const { return m_readFailed; }

private:
    // A number for an object written later; the start of the object of the number.
    int reserve();
    int start(int number);
    void write(const char* data, size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    void flush();

    Output m_output;
    std::string m_buffer;
    std::uint64_t m_offset = 0;
    std::vector<std::uint64_t> m_offsets; // by object number - 1; 0 while not written
    std::vector<int> m_pages;
    std::string m_info;
    int m_catalog = 0, m_pageTree = 0;
    bool m_failed = false, m_readFailed = false;
    CKvPdfChunkDeflater::Compressor m_compressor; // the small streams'

};

#endif
