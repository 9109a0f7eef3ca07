/*
 * Turns text in outline fonts into codes of Type 3 fonts whose glyphs are drawn from the fonts'
 * own outlines. Glyphs finds the family of the QFont, maps the characters to glyph indexes and
 * gets a code for each; a glyph's first use makes its procedure and later uses find it again. The
 * fonts gather glyphs as text comes in, so WriteFont belongs after the last text that may add to
 * the font.
 */
#include "KvPdfOutlineText.h"

#include <QFont>
#include <QPainterPath>

#include <algorithm>

namespace
{
// Glyph outlines are taken at this many pixels to the em: glyph space is thousandths of it.
const qreal kEm = 1000.0;
// Glyphs of indexes below this are found by their index in a table.
const quint32 kDirectGlyphs = 65536;
} // namespace

CKvPdfOutlineText::CKvPdfOutlineText() = default;
CKvPdfOutlineText::~CKvPdfOutlineText() = default;

std::string CKvPdfOutlineText::FontName(int font) const
{
    return "/KvTT" + std::to_string(font);
}

CKvPdfOutlineText::Family* CKvPdfOutlineText::familyFor(const QFont& font)
{
    // Runs of text mostly repeat their font; the remembered answer may also be null, for a font
    // without a valid raw font.
    if (m_lastFont && *m_lastFont == font)
        return m_lastFamily;
    QRawFont raw = QRawFont::fromFont(font);
    Family* family = nullptr;
    if (raw.isValid())
    {
        // The key leaves out the size: text of 8 and of 20 points shares one family, as outlines
        // are taken at kEm in either case.
        const auto key = std::make_tuple(raw.familyName(), raw.styleName(), raw.weight(), int(raw.style()));
        const auto found = m_familyByFont.find(key);
        if (found != m_familyByFont.end())
            family = found->second;
        else
        {
            m_families.emplace_back(new Family);
            family = m_families.back().get();
            raw.setPixelSize(kEm);
            family->raw = raw;
            m_familyByFont.emplace(key, family);
        }
    }
    m_lastFont.reset(new QFont(font));
    m_lastFamily = family;
    return family;
}

CKvPdfOutlineText::Glyph CKvPdfOutlineText::glyphFor(Family& family, quint32 index, unsigned c)
{
    if (index < kDirectGlyphs)
    {
        // The table grows to the highest index met, so it has gaps; a font number of 0 or more
        // tells a glyph already made.
        if (index < family.glyphs.size() && family.glyphs[index].font >= 0)
            return family.glyphs[index];
    }
    else
    {
        const auto found = family.farGlyphs.find(index);
        if (found != family.farGlyphs.end())
            return found->second;
    }
    Font* font = nullptr;
    int number = -1;
    // A font takes 255 glyphs, codes 1 to 255. The 256th glyph of a family finds no font with room
    // and starts another, so one text may need several fonts.
    for (int f : family.fonts)
        if (m_fonts[size_t(f)]->freeFrom < 256)
        {
            font = m_fonts[size_t(f)].get();
            number = f;
            break;
        }
    if (!font)
    {
        number = int(m_fonts.size());
        m_fonts.emplace_back(new Font);
        font = m_fonts.back().get();
        family.fonts.push_back(number);
        // Code 0 stays free: some readers take it for the end of the text.
        font->freeFrom = 1;
    }
    const int code = font->freeFrom++;

    QPointF advance;
    family.raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics);
    // The outline, y up; filled with the non-zero rule of TrueType outlines.
    const QPainterPath path = family.raw.pathForGlyph(index);
    std::string proc;
    // The d1 operator takes the advance, a zero and the glyph's box, and has the glyph painted in
    // the text's current colour. A glyph without ink, such as a space, still gets its advance,
    // with an empty box.
    KvPdfFormat::appendNumber(proc, advance.x(), 2);
    proc += " 0 ";
    const QRectF box = path.controlPointRect();
    const bool ink = path.elementCount() > 0 && !box.isEmpty();
    const double bx0 = ink ? box.left() : 0.0, bx1 = ink ? box.right() : 0.0;
    // Qt's y grows downwards and PDF's upwards, so top and bottom trade places: a top of -700 and
    // a bottom of 200 give 700 and -200.
    const double by0 = ink ? -box.bottom() : 0.0, by1 = ink ? -box.top() : 0.0;
    for (double v : {bx0, by0, bx1, by1})
    {
        KvPdfFormat::appendNumber(proc, v, 1);
        proc += ' ';
    }
    proc += "d1\n";
    if (ink)
    {
        for (int i = 0; i < path.elementCount(); ++i)
        {
            const QPainterPath::Element& e = path.elementAt(i);
            // Qt keeps a cubic curve as three elements in a row, two control points and the end
            // point; they make one c operator, and the index skips the two that are used up.
            if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount())
            {
                for (int k = 0; k < 3; ++k)
                {
                    const QPainterPath::Element& p = path.elementAt(i + k);
                    KvPdfFormat::appendNumber(proc, p.x, 1);
                    proc += ' ';
                    KvPdfFormat::appendNumber(proc, -p.y, 1);
                    proc += ' ';
                }
                proc += "c\n";
                i += 2;
                continue;
            }
            KvPdfFormat::appendNumber(proc, e.x, 1);
            proc += ' ';
            KvPdfFormat::appendNumber(proc, -e.y, 1);
            proc += e.type == QPainterPath::MoveToElement ? " m\n" : " l\n";
        }
        proc += "f\n";
        // A box of all zeros means no glyph with ink yet; the first one sets the box, which would
        // otherwise be stretched to the origin.
        const bool first = font->x0 == 0.0 && font->x1 == 0.0 && font->y0 == 0.0 && font->y1 == 0.0;
        font->x0 = first ? bx0 : std::min(font->x0, bx0);
        font->y0 = first ? by0 : std::min(font->y0, by0);
        font->x1 = first ? bx1 : std::max(font->x1, bx1);
        font->y1 = first ? by1 : std::max(font->y1, by1);
    }
    const size_t at = size_t(code);
    font->used[at] = true;
    // A glyph reads as the character that first asked for it; another character with the same
    // glyph index shares its code and its reading.
    font->chars[at] = c;
    font->widths[at] = advance.x();
    font->procs[at] = std::move(proc);
    Glyph glyph;
    glyph.font = number;
    glyph.code = static_cast<unsigned char>(code);
    glyph.advance = advance.x();
    if (index < kDirectGlyphs)
    {
        if (index >= family.glyphs.size())
            family.glyphs.resize(size_t(index) + 1);
        family.glyphs[index] = glyph;
    }
    else
        family.farGlyphs.emplace(index, glyph);
    return glyph;
}

bool CKvPdfOutlineText::Glyphs(const QFont& font, const QString& text, std::vector<Glyph>& out)
{
    out.clear();
    Family* family = familyFor(font);
    if (!family)
        return false;
    const QVector<uint> chars = text.toUcs4();
    // UTF-16 units are at least as many as the characters, so this is enough room; the extra one
    // keeps the array from being empty for empty text.
    m_indexes.resize(size_t(text.size()) + 1);
    int count = int(m_indexes.size());
    // The call replaces count with the number of glyphs. It must equal the number of characters,
    // as the two lists are paired by position below.
    if (!family->raw.glyphIndexesForChars(text.constData(), text.size(), m_indexes.data(), &count) ||
        count != chars.size())
        return false;
    // A character the font lacks is drawn by Qt from a fallback font, which the font's
    // outlines do not hold: such text is left to the caller.
    for (int i = 0; i < count; ++i)
        if (m_indexes[size_t(i)] == 0 && chars[i] >= 32)
            return false;
    out.reserve(size_t(count));
    // Codes are given out after all checks, so that refused text uses up none.
    for (int i = 0; i < count; ++i)
        out.push_back(glyphFor(*family, m_indexes[size_t(i)], chars[i]));
    return true;
}

int CKvPdfOutlineText::WriteFont(KvPdfFormat::ObjectSink& document, int font) const
{
    return KvPdfFormat::writeType3Font(document, *m_fonts[size_t(font)]);
}
