#ifndef KV_PDF_OUTLINE_TEXT_H
#define KV_PDF_OUTLINE_TEXT_H

// Text of outline (TrueType) fonts written as text: each font's glyphs become filled
// procedures of Type 3 fonts of 256 codes, made from the font's outlines on first use,
// with a ToUnicode map so that readers find the text. The glyphs take the fill colour of
// the page's content, so one font serves every colour and size.

#include "KvPdfFormat.h"

#include <QRawFont>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class QFont;

class CKvPdfOutlineText
{
public:
    CKvPdfOutlineText();
    ~CKvPdfOutlineText();
    CKvPdfOutlineText(const CKvPdfOutlineText&) = delete;
    CKvPdfOutlineText& operator=(const CKvPdfOutlineText&) = delete;

    // One glyph of a text: the font (by number) and code it is written with, and its
    // advance in thousandths of the font's size.
    struct Glyph
    {
        int font = -1;
        unsigned char code = 0;
        double advance = 0.0;
    };
    // The glyphs of the text in the font; false when the font has no outlines to take or
    // lacks a character of the text.
    bool Glyphs(const QFont& font, const QString& text, std::vector<Glyph>& out);

    // The resource name of a font, with its slash.
    std::string FontName(int font) const;
    size_t FontCount() const { return m_fonts.size(); }
    // Writes the font to the document; the number of its dictionary.
    int WriteFont(KvPdfFormat::ObjectSink& document, int font) const;

private:
    struct Font : KvPdfFormat::Type3Glyphs
    {
        int freeFrom = 0;
    };
    struct Family
    {
        QRawFont raw; // at 1000 pixels to the em
        std::vector<int> fonts;
        // By glyph index (font -1 where the glyph is not made yet); indexes beyond the
        // fonts' 16 bits in the map.
        std::vector<Glyph> glyphs;
        std::map<quint32, Glyph> farGlyphs;
    };
    Family* familyFor(const QFont& font);
    Glyph glyphFor(Family& family, quint32 index, unsigned c);

    std::vector<std::unique_ptr<Family>> m_families;
    std::map<std::tuple<QString, QString, int, int>, Family*> m_familyByFont;
    std::vector<std::unique_ptr<Font>> m_fonts;
    // The family of the last font asked for.
    std::unique_ptr<QFont> m_lastFont;
    Family* m_lastFamily = nullptr;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_advances;
};

#endif
