/*
 * Rewrites the text blocks of a page's content stream as qpdf passes its tokens through a filter.
 * JoinPageTextRuns collects the advance widths of the page's Type0 fonts and registers a
 * TextRunJoiner that owns them. The joiner lets tokens outside BT ... ET straight through and
 * holds back those inside until ET arrives. It then writes the block as a single TJ or replays the
 * held tokens, so a block that fails a check at its last glyph still comes out unchanged.
 */
#include "PdfTextRuns.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QByteArray>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The advance widths of a composite font's glyphs, in thousandths of the font size.
struct GlyphWidths
{
    double defaultWidth = 1000.0;
    std::map<int, double> widths;

    double of(int code) const
    {
        const auto it = widths.find(code);
        return it == widths.end() ? defaultWidth : it->second;
    }
};

double numberOf(QPDFObjectHandle h)
{
    return h.isNumber() ? h.getNumericValue() : 0.0;
}

// The widths of a Type0 font from its descendant font's /DW and /W ("c [w1 w2 ...]" and
// "c1 c2 w" entries); false for a font of another kind.
bool readWidths(QPDFObjectHandle font, GlyphWidths& out)
{
    if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return false;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() < 1)
        return false;
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (!cidFont.isDictionary())
        return false;
    // Without /DW the default of 1000 stays. A font without /W still counts as read, with that one
    // width for all its glyphs.
    if (cidFont.getKey("/DW").isNumber())
        out.defaultWidth = numberOf(cidFont.getKey("/DW"));
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (!w.isArray())
        return true;
    const int n = w.getArrayNItems();
    for (int i = 0; i < n;)
    {
        const int first = int(numberOf(w.getArrayItem(i)));
        QPDFObjectHandle next = i + 1 < n ? w.getArrayItem(i + 1) : QPDFObjectHandle::newNull();
        // An array after the code gives consecutive glyphs their own widths: 10 [500 600] sets 10
        // to 500 and 11 to 600.
        if (next.isArray())
        {
            for (int k = 0; k < next.getArrayNItems(); ++k)
                out.widths[first + k] = numberOf(next.getArrayItem(k));
            i += 2;
        }
        else if (i + 2 < n)
        {
            // Three numbers give a range one width: 20 22 700 sets 20, 21 and 22 to 700. The cap
            // of 65536 codes keeps a huge range in a damaged font from filling the map.
            const int last = int(numberOf(next));
            const double width = numberOf(w.getArrayItem(i + 2));
            for (int c = first; c <= last && c - first < 65536; ++c)
                out.widths[c] = width;
            i += 3;
        }
        else
            break;
    }
    return true;
}

double toDouble(const QPDFTokenizer::Token& token, bool& ok)
{
    ok = token.getType() == QPDFTokenizer::tt_integer || token.getType() == QPDFTokenizer::tt_real;
    // QByteArray converts in the C locale, so the decimal point is understood whatever locale the
    // process runs in.
    return ok ? QByteArray::fromStdString(token.getValue()).toDouble(&ok) : 0.0;
}

std::string number(double value)
{
    // Rounds to three decimals and strips what carries no value: 0.500 becomes 0.5 and -20.000
    // becomes -20. The point ends the first loop, so 100.000 keeps the zeros of 100.
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? std::string("0") : text.toStdString();
}

// Buffers each BT ... ET block and writes it joined when it has the form QPdfWriter gives it:
// "/F size Tf a b c d e f Tm" and then "dx dy Td <glyph> Tj" per glyph, with dy 0 after the
// first glyph.
class TextRunJoiner : public QPDFObjectHandle::TokenFilter
{
public:
    explicit TextRunJoiner(std::map<std::string, GlyphWidths> fonts) : m_fonts(std::move(fonts)) {}

    void handleToken(const QPDFTokenizer::Token& token) override
    {
        const bool word = token.getType() == QPDFTokenizer::tt_word;
        if (!m_inText)
        {
            // BT goes out at once and is not buffered, so writeJoined must not write it again.
            writeToken(token);
            m_inText = word && token.getValue() == "BT";
            return;
        }
        // Leaving out spaces and comments lets writeJoined find operands and operators at fixed
        // indexes.
        if (token.getType() != QPDFTokenizer::tt_space && token.getType() != QPDFTokenizer::tt_comment)
            m_block.push_back(token);
        m_raw.push_back(token);
        if (word && token.getValue() == "ET")
        {
            if (!writeJoined())
                for (const QPDFTokenizer::Token& t : m_raw)
                    writeToken(t);
            m_block.clear();
            m_raw.clear();
            m_inText = false;
        }
    }

    void handleEOF() override
    {
        // A block still open at the end of the content has no ET to trigger its output, so its
        // tokens are written here.
        for (const QPDFTokenizer::Token& t : m_raw)
            writeToken(t);
        m_raw.clear();
    }

private:
    bool isWord(size_t i, const char* op) const
    {
        return i < m_block.size() && m_block[i].getType() == QPDFTokenizer::tt_word && m_block[i].getValue() == op;
    }

    bool writeJoined()
    {
        // "/F size Tf", six numbers and "Tm", then groups of five tokens, then "ET".
        const size_t groups = m_block.size() >= 11 ? (m_block.size() - 11) / 5 : 0;
        // Ten tokens of header, five per glyph and the ET: two glyphs make 21 tokens, hence two
        // groups. The size test comes first because it guards the access to m_block[0].
        if (m_block.size() < 11 + 5 || (m_block.size() - 11) % 5 != 0 || !isWord(2, "Tf") || !isWord(9, "Tm") ||
            m_block[0].getType() != QPDFTokenizer::tt_name)
            return false;
        const auto font = m_fonts.find(m_block[0].getValue());
        bool ok = false;
        const double size = toDouble(m_block[1], ok);
        // The size is a divisor below, so zero is turned away. A font missing from the map has no
        // known widths to compute adjustments from.
        if (font == m_fonts.end() || !ok || !(std::fabs(size) > 0.0))
            return false;
        for (size_t k = 3; k < 9; ++k)
        {
            toDouble(m_block[k], ok);
            if (!ok)
                return false;
        }
        std::string shown = "[";
        std::string firstMove;
        double lastWidth = 0.0;
        for (size_t g = 0; g < groups; ++g)
        {
            const size_t at = 10 + 5 * g;
            bool okX = false, okY = false;
            const double dx = toDouble(m_block[at], okX);
            const double dy = toDouble(m_block[at + 1], okY);
            const QPDFTokenizer::Token& glyph = m_block[at + 3];
            if (!okX || !okY || !isWord(at + 2, "Td") || !isWord(at + 4, "Tj") ||
                glyph.getType() != QPDFTokenizer::tt_string || glyph.getValue().size() != 2)
                return false;
            const std::string& code = glyph.getValue();
            if (g == 0)
                firstMove = m_block[at].getRawValue() + " " + m_block[at + 1].getRawValue() + " Td\n";
            else
            {
                // The numbers in a TJ array cannot express a vertical step in horizontal text.
                if (dy != 0.0)
                    return false;
                // TJ moves the next glyph back by its numbers, in thousandths of the size.
                const double adjust = lastWidth - dx * 1000.0 / size;
                // At size 10 and a previous width of 500, a dx of 5.2 gives 500 - 520 = -20, which
                // puts the glyph 0.2 further on. Differences that would round to 0.000 are left
                // out.
                if (std::fabs(adjust) >= 0.0005)
                    shown += number(adjust);
            }
            shown += glyph.getRawValue();
            // The code is read high byte first: 01 2C is 300. Its width serves the next round,
            // where the adjustment between the two glyphs is computed.
            lastWidth = font->second.of((static_cast<unsigned char>(code[0]) << 8) | static_cast<unsigned char>(code[1]));
        }
        // Nothing is written before the last check has passed, which is what lets the caller
        // replay the block after false. The leading line break separates Tf's operands from the BT
        // already sent.
        std::string out = "\n" + m_block[0].getRawValue() + " " + m_block[1].getRawValue() + " Tf ";
        for (size_t k = 3; k < 9; ++k)
            out += m_block[k].getRawValue() + " ";
        out += "Tm\n" + firstMove + shown + "] TJ\nET";
        write(out);
        return true;
    }

    std::map<std::string, GlyphWidths> m_fonts;
    bool m_inText = false;
    std::vector<QPDFTokenizer::Token> m_block; // the block's tokens without spaces
    std::vector<QPDFTokenizer::Token> m_raw;   // all of them, to write back unchanged
};
} // namespace

void JoinPageTextRuns(QPDFPageObjectHelper& page)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    if (!fonts.isDictionary())
        return;
    std::map<std::string, GlyphWidths> widths;
    for (const std::string& name : fonts.getKeys())
    {
        GlyphWidths w;
        if (readWidths(fonts.getKey(name), w))
            widths[name] = std::move(w);
    }
    // The filter takes the widths over because it runs later, when the page's content is read or
    // written.
    if (!widths.empty())
        page.addContentTokenFilter(std::make_shared<TextRunJoiner>(std::move(widths)));
}
