#ifndef KV_PDF_TYPE3_TEXT_H
#define KV_PDF_TYPE3_TEXT_H

// Line-font text written once into a PDF: the draw contexts of the pages hand their runs of
// line-font text here (instead of stroking them and laying an invisible copy under the
// strokes), and once QPdfWriter has written the pages, each page gets a content stream of
// its own after QPdfWriter's holding one text object per run, in Type 3 fonts made from
// the stroke glyphs. The glyphs take the stroke and fill colour from the page's content, so
// one font serves every colour; a ToUnicode map lets readers find the text.
//
// A font is made for each style font, each shape of the glyphs (width factor and obliquing,
// drawn into the glyphs so that a lineweight is as wide across every stroke) and each line
// width in glyph units (readers draw a glyph with the line width it sets itself, so the
// lineweight against the text's height is part of the glyph); the rest of a run's matrix
// (rotation, mirroring, height) is its text matrix. A font holds 256 glyphs; further glyphs
// of the same kind go to further fonts.

#include "KvLineTextSink.h"
#include "KvPdfFormat.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QRectF>
#include <QTransform>

class QPdfWriter;

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The user unit of a page, in points (its /UserUnit; 1 when it has none). QPdfWriter gives
// pages larger than PDF's largest a larger unit, and writes their content in it.
double KvPdfUserUnit(QPDFObjectHandle page);

class CKvPdfType3Text : public CKvLineTextSink
{
public:
    CKvPdfType3Text();
    ~CKvPdfType3Text() override;
    CKvPdfType3Text(const CKvPdfType3Text&) = delete;
    CKvPdfType3Text& operator=(const CKvPdfType3Text&) = delete;

    // Starts the next page: the painter's device is `deviceSize` pixels, which
    // `deviceToPage` maps onto the page's default user space (points, y up) as QPdfWriter
    // maps them.
    void BeginPage(const QTransform& deviceToPage, const QSizeF& deviceSize);
    // Starts the page the writer paints now, on the writer's own device.
    void BeginPage(const QPdfWriter& writer);
    // Ends the page: its runs become its text content.
    void EndPage();

    bool TakeLineText(const CKvLineTextRun& run) override;
    void GiveBackLineText(const QRectF& deviceBox, std::vector<CKvLineTextRun>& out) override;

    // Adds the text of each page begun to the page of the same place in the document, and
    // the fonts it is written in. Throws what qpdf throws.
    void AddToPages(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages) const;

    // What the pages hold: text runs written, fonts made.
    size_t RunCount() const { return m_runsWritten; }
    size_t FontCount() const;

    // A piece of a page's text content: deflated (FlateDecode) or, when zlib failed, as
    // it is.
    struct TextPiece
    {
        bool deflated = false;
        std::string bytes;
    };

    // The text of page i (in the order pages were begun), taken away: for a document that
    // another writer writes. AddToPages leaves out what was taken.
    std::vector<TextPiece> TakeText(size_t page);
    // The fonts the text of page i is written in, by number; their resource names.
    const std::vector<int>& PageFonts(size_t page) const;
    const std::string& FontName(int font) const;
    // Writes the fonts the pages use to the document; the numbers of their dictionaries, by
    // font number (0 for a font no page uses).
    std::vector<int> WriteFonts(KvPdfFormat::ObjectSink& document) const;

private:
    struct Font;
    struct Family;
    struct Run
    {
        CKvLineTextRun source;
        QRectF box; // where its ink may reach, device pixels
        Family* family = nullptr; // its text matrix is the family's shape undone after the run's
        bool givenBack = false;
    };
    struct Page
    {
        std::string content;           // the piece being written
        std::vector<TextPiece> pieces; // the page's text, in order
        std::vector<int> fonts;        // the fonts it uses, by number
    };

    Family* familyFor(const std::wstring& fontFile, double widthFactor, double slant, double lineWidth);
    // The same without the look-up of the families found last.
    Family* familyOfKind(const std::wstring& fontFile, double widthFactor, double slant, double lineWidth);
    // The font and code of a character of the family, made on first use.
    std::pair<Font*, unsigned char> glyphFor(Family& family, wchar_t c);
    Font* addFont(Family& family);
    void writeRun(const Run& run, Page& page, int& currentFont);

    // The grid cell of a device coordinate, within the grid's `cells` columns or rows.
    int cellOf(double at, int cells) const;

    std::vector<std::unique_ptr<Family>> m_families;
    // By style font, width factor, slant and line width.
    std::map<std::tuple<std::wstring, double, double, double>, Family*> m_familyByKind;
    std::array<Family*, 4> m_recentFamilies{}; // the families found last
    size_t m_nextRecentFamily = 0;
    std::vector<Font*> m_fonts; // by number
    std::vector<Page> m_pages;
    // The page being drawn.
    QTransform m_deviceToPage;
    double m_deviceToPageScale = 1.0;
    std::deque<Run> m_runs; // grows without moving what it holds
    // Runs by the cells of a grid over the device their boxes touch.
    double m_cell = 256.0;
    int m_columns = 1, m_rows = 1;
    std::vector<std::vector<size_t>> m_grid;
    size_t m_runsWritten = 0;
    bool m_inPage = false;
};

#endif
