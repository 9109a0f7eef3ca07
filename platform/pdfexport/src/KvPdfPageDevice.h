#ifndef KV_PDF_PAGE_DEVICE_H
#define KV_PDF_PAGE_DEVICE_H

// A paint device whose pages become the pages of a PDF document: what a QPainter paints on
// it is written as PDF content operators (CKvPdfPaintEngine), in chunks that are deflated on
// worker threads while painting goes on and written to a file of the pages' content, the
// streams of each page's /Contents. Once Finish() has written them, WritePages() writes the
// pages with their content, resources and fonts into a document (CKvPdfDocumentWriter),
// copying the streams from the file.
//
// The device is the page in pixels at its resolution from the top left corner of the
// paper; pages larger than PDF's largest in points are written in a larger user unit.

#include "KvPdfOutlineText.h"

#include "KvPdfType3Text.h"

#include <QPaintDevice>
#include <QSizeF>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CKvPdfChunkDeflater;
class CKvPdfDocumentWriter;
class CKvPdfPaintEngine;

class CKvPdfPageDevice : public QPaintDevice
{
public:
    // Writes the pages' content to the file descriptor (open for reading and writing), which
    // stays open and is the caller's; `dpi` pixels an inch; content deflated on `deflaters`
    // threads (0: the deflater's default).
    CKvPdfPageDevice(int fileDescriptor, int dpi, unsigned deflaters = 0);
    ~CKvPdfPageDevice() override;
    CKvPdfPageDevice(const CKvPdfPageDevice&) = delete;
    CKvPdfPageDevice& operator=(const CKvPdfPageDevice&) = delete;

    // Sets the paper of the next page (the first before a painter begins on the device),
    // and starts that page when a painter paints on the device.
    void NewPage(double widthMm, double heightMm);
    // Writes what is left once the painter has ended: false when a write failed.
    bool Finish();
    // Adds the text to the content of the page painted last, after what was painted: the
    // page's painting is drawn in a state of its own, so that the text starts from the
    // page's default user space (its user unit). False when a write failed.
    bool AddText(std::vector<CKvPdfType3Text::TextPiece> text);
    // Writes the pages (once finished) into the document, with their outline fonts and the
    // line-font text's fonts, and adds them to its pages. False when the file of the content
    // cannot be read.
    bool WritePages(CKvPdfDocumentWriter& document, const CKvPdfType3Text* lineText) const;
    // Stops writing; the file is left as it is.
    void Abandon();
    bool Failed() const;

    // The current page's device pixels onto its default user space (points, y up).
    QTransform DeviceToPage() const;
    QSizeF SizePixels() const;
    int Resolution() const { return m_dpi; }
    // The fonts each page's text is written in, by page.
    const std::vector<std::vector<int>>& PageFonts() const { return m_pageFonts; }
    CKvPdfOutlineText& OutlineText() { return m_outlineText; }

    QPaintEngine* paintEngine() const override;

    // For the paint engine: the user unit of the current page, its size in that unit.
    double UserUnit() const;
    QSizeF SizeUnits() const;
    // Starts and ends the page the engine paints; takes a chunk of the page's content.
    void PageStarted();
    void PageEnded();
    bool GiveContent(std::string& content);
    // The name of the graphics state of the opacities (0 to 255), made on first use; the
    // current page's resources hold it.
    const std::string& AlphaState(int stroke, int fill);
    void UsesFont(int font);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    // A stream written to the file.
    struct Stream
    {
        std::uint64_t offset = 0, length = 0;
        bool deflated = true;
    };
    struct Page
    {
        double widthPt = 0.0, heightPt = 0.0;
        size_t firstChunk = 0, chunks = 0;
        std::vector<int> alphaStates;
        std::vector<Stream> text;
    };
    bool writeBytes(const char* data, size_t size);
    static double userUnit(double widthPt, double heightPt);
    // The user unit as the page's dictionary gives it.
    static double writtenUnit(double widthPt, double heightPt);
    bool writeChunk(size_t sequence, const std::string& compressed);

    const int m_fd;
    const int m_dpi;
    double m_widthMm = 210.0, m_heightMm = 297.0;
    std::unique_ptr<CKvPdfPaintEngine> m_engine;
    std::unique_ptr<CKvPdfChunkDeflater> m_deflater;
    std::vector<Page> m_pages;
    std::vector<std::vector<int>> m_pageFonts;
    bool m_inPage = false;
    // Alpha states by their opacities (stroke * 256 + fill), and their names.
    std::map<int, int> m_alphaByKey;
    std::vector<std::pair<int, std::string>> m_alphaStates;
    CKvPdfOutlineText m_outlineText;
    // Written by the deflater's workers, one at a time, and by AddText().
    std::mutex m_fileMutex;
    std::uint64_t m_offset = 0;
    std::vector<Stream> m_chunks; // by sequence
    std::atomic<bool> m_writeFailed{false};
};

#endif
