/*
 * Forms the text of PDF numbers, strings and Type 3 fonts by appending to a string the caller
 * owns. Numbers take a fast way through integer digits and fall back to exact conversion where
 * rounding could differ. The font writer builds on these helpers: it puts the glyph procedures and
 * the ToUnicode map into a sink first, then the dictionary that refers to them by number. The same
 * font code serves a document written directly and one held by qpdf, since the sink alone decides
 * where objects go.
 */
#include "KvPdfFormat.h"

#include <qpdf/QUtil.hh>

#include <QString>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace KvPdfFormat
{
namespace
{
// Indexed by the number of decimals, so it covers 0 to 9; appendNumber sends other counts the slow
// way.
const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Scaled values up to this size are rounded to an integer in double arithmetic.
const double kFastLimit = 1e12;
// The scaled value's rounding error stays below this (a relative 2^-53 of kFastLimit).
const double kFastError = 1e-3;

// The exact decimal text of the value's binary fraction, as the slow way writes it.
void appendExact(std::string& out, double value, int decimals)
{
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    char* end = r.ec == std::errc() ? r.ptr : buffer;
    if (decimals > 0 && end != buffer)
    {
        // The point stops the loop, so zeros of the integer part stay: "12.500" becomes "12.5",
        // and "3.000" becomes "3." and then loses its point.
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    // A small negative value rounds to "-0", which is written without its sign.
    if (end == buffer || (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0'))
    {
        out += '0';
        return;
    }
    out.append(buffer, end);
}
} // namespace

void appendNumber(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    if (decimals < 0 || decimals > 9)
    {
        appendExact(out, value, std::max(decimals, 0));
        return;
    }
    // Scaled to an integer of decimals: where no half lies within the scaling's rounding
    // error of the product, rounding the product rounds the exact value the same way.
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    // The distance of the scaled fraction from a half. 2.675 with 2 decimals scales to about
    // 267.5, too close to call in doubles, so the exact way decides; it gives 2.67, as the stored
    // value lies just under 2.675.
    const double half = scaled - std::floor(scaled) - 0.5;
    if (!(scaled < kFastLimit) || std::fabs(half) <= kFastError)
    {
        appendExact(out, value, decimals);
        return;
    }
    // 12.345 with 1 decimal scales to 123.45, and adding a half and cutting gives 123, written as
    // "12.3".
    unsigned long long n = static_cast<unsigned long long>(scaled + 0.5);
    if (n == 0)
    {
        out += '0';
        return;
    }
    char buffer[32];
    char* const end = buffer + sizeof(buffer);
    char* p = end;
    // Digits are written from the end of the buffer backwards. 2.5 with 2 decimals is 250, which
    // drops its zero to 25 with one fraction digit left, giving "2.5".
    int digits = decimals;
    // The fraction's digits, trailing zeros left out.
    while (digits > 0 && n % 10 == 0)
    {
        n /= 10;
        --digits;
    }
    if (digits > 0)
    {
        // Runs for the count of digits left, not until n is 0, which keeps the zeros after the
        // point: 0.05 with 2 decimals is 5 and gives "05" behind the point.
        for (; digits > 0; --digits)
        {
            *--p = char('0' + n % 10);
            n /= 10;
        }
        *--p = '.';
    }
    // Runs at least once, so that a value below 1 gets its 0 before the point.
    do
    {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, size_t(end - p));
}

std::string realText(double value, int decimals)
{
    if (decimals <= 0)
        decimals = 6;
    // The negated test also catches NaN, so values that are not finite go to qpdf together with
    // the very large ones.
    if (!(std::fabs(value) < 1e15) || decimals > 9)
        return QUtil::double_to_string(value, decimals, true);
    std::string text;
    appendNumber(text, value, decimals);
    // What rounds to zero keeps the value's sign there.
    if (text == "0" && std::signbit(value))
        text = "-0";
    return text;
}

QPDFObjectHandle newReal(double value, int decimals)
{
    return QPDFObjectHandle::newReal(realText(value, decimals));
}

void appendHex(std::string& out, unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // The highest digit comes first, and bits above the asked digits are dropped: 0x2F in 4 digits
    // is "002F".
    for (int i = digits - 1; i >= 0; --i)
        out += kDigits[(value >> (4 * i)) & 0xF];
}

void appendUtf16(std::string& out, unsigned c)
{
    // Lone surrogates and values beyond Unicode have no UTF-16 form; the replacement character
    // stands in for them.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c >= 0x10000)
    {
        // U+1F600 leaves 0xF600 here; its upper bits, 0x3D, give D83D and its lower ten, 0x200,
        // give DE00.
        c -= 0x10000;
        appendHex(out, 0xD800 + (c >> 10), 4);
        appendHex(out, 0xDC00 + (c & 0x3FF), 4);
    }
    else
        appendHex(out, c, 4);
}

void appendStringByte(std::string& out, unsigned char b)
{
    if (b == '(' || b == ')' || b == '\\')
    {
        out += '\\';
        out += char(b);
    }
    else if (b < 32 || b >= 127)
    {
        // Three octal digits are written even for small values, so that a digit following in the
        // text is not read as part of the escape: byte 10 is "\012".
        out += '\\';
        out += char('0' + (b >> 6));
        out += char('0' + ((b >> 3) & 7));
        out += char('0' + (b & 7));
    }
    else
        out += char(b);
}

namespace
{
// PDFDocEncoding's codes of the characters it holds beyond those it shares with Unicode
// (0 to 0x17, 0x20 to 0x7E and 0xA1 to 0xFF but 0xAD).
const std::pair<unsigned, unsigned char> kPdfDocCodes[] = {
    {0x0131, 0x9A}, {0x0141, 0x95}, {0x0142, 0x9B}, {0x0152, 0x96}, {0x0153, 0x9C}, {0x0160, 0x97},
    {0x0161, 0x9D}, {0x0178, 0x98}, {0x017D, 0x99}, {0x017E, 0x9E}, {0x0192, 0x86}, {0x02C6, 0x1A},
    {0x02C7, 0x19}, {0x02D8, 0x18}, {0x02D9, 0x1B}, {0x02DA, 0x1E}, {0x02DB, 0x1D}, {0x02DC, 0x1F},
    {0x02DD, 0x1C}, {0x2013, 0x85}, {0x2014, 0x84}, {0x2018, 0x8F}, {0x2019, 0x90}, {0x201A, 0x91},
    {0x201C, 0x8D}, {0x201D, 0x8E}, {0x201E, 0x8C}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2022, 0x80},
    {0x2026, 0x83}, {0x2030, 0x8B}, {0x2039, 0x88}, {0x203A, 0x89}, {0x2044, 0x87}, {0x20AC, 0xA0},
    {0x2122, 0x92}, {0x2212, 0x8A}, {0xFB01, 0x93}, {0xFB02, 0x94}};

// The character's code in PDFDocEncoding, -1 when it has none.
int pdfDocCode(unsigned c)
{
    if (c < 0x18 || (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD))
        return int(c);
    // The binary search needs the table sorted by character; a new entry must go in its place. A
    // character found in neither the ranges nor the table, such as U+00A0, answers -1.
    const auto* end = std::end(kPdfDocCodes);
    const auto* found = std::lower_bound(std::begin(kPdfDocCodes), end, c,
                                         [](const std::pair<unsigned, unsigned char>& e, unsigned v)
                                         { return e.first < v; });
    return found != end && found->first == c ? int(found->second) : -1;
}
} // namespace

void appendTextString(std::string& out, const QString& text)
{
    // Surrogate pairs are joined into one character here, so each element is a whole code point.
    const QVector<uint> chars = text.toUcs4();
    std::string codes;
    codes.reserve(size_t(chars.size()));
    bool fits = true;
    for (uint c : chars)
    {
        const int code = pdfDocCode(c);
        if (code < 0)
        {
            // One character without a code turns the whole string to UTF-16, as a PDF string has a
            // single encoding. Empty text fits and gives "()".
            fits = false;
            break;
        }
        codes += char(code);
    }
    if (fits)
    {
        out += '(';
        for (char b : codes)
            appendStringByte(out, static_cast<unsigned char>(b));
        out += ')';
        return;
    }
    out += "<FEFF";
    for (uint c : chars)
        appendUtf16(out, c);
    out += '>';
}

int QpdfObjectSink::AddObject(const std::string& body)
{
    // The document is passed to the parser so that references in the body, such as "12 0 R",
    // resolve to its objects.
    return m_pdf.makeIndirectObject(QPDFObjectHandle::parse(&m_pdf, body)).getObjectID();
}

int QpdfObjectSink::AddStream(const std::string& data)
{
    return QPDFObjectHandle::newStream(&m_pdf, data).getObjectID();
}

QPDFObjectHandle QpdfObjectSink::Object(int number) const
{
    return m_pdf.getObjectByID(number, 0);
}

int writeType3Font(ObjectSink& sink, const Type3Glyphs& font)
{
    int first = -1, last = -1;
    for (int code = 0; code < 256; ++code)
        if (font.used[size_t(code)])
        {
            if (first < 0)
                first = code;
            last = code;
        }
    // A font with no used code gets the range 0 to 0 with a single width of 0, which keeps the
    // arrays well formed.
    first = std::max(first, 0);
    last = std::max(last, 0);
    std::string procs = "<<", differences = "[", widths = "[";
    std::vector<std::string> entries;
    for (int code = first; code <= last; ++code)
    {
        const size_t at = size_t(code);
        if (code > first)
            widths += ' ';
        // The widths have an entry for each code from first to last, gaps included: with codes 1
        // and 3 used there are three, the middle one 0.
        widths += realText(font.used[at] ? font.widths[at] : 0.0, 2);
        if (!font.used[at])
            continue;
        const std::string name = "/g" + std::to_string(code);
        if (differences.size() > 1)
            differences += ' ';
        // Each name carries its own code, which allows gaps: codes 1 and 3 give "1 /g1 3 /g3".
        differences += std::to_string(code);
        differences += ' ';
        differences += name;
        procs += ' ';
        procs += name;
        procs += ' ';
        procs += std::to_string(sink.AddStream(font.procs[at]));
        procs += " 0 R";
        std::string entry = "<";
        appendHex(entry, unsigned(code), 2);
        entry += "> <";
        // Code 5 reading as A gives the line "<05> <0041>".
        appendUtf16(entry, font.chars[at]);
        entry += ">\n";
        entries.push_back(std::move(entry));
    }
    procs += " >>";
    differences += ']';
    widths += ']';
    std::string toUnicode = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // A CMap section may hold at most 100 entries, so 250 are written as 100, 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100)
    {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        toUnicode += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            toUnicode += entries[k];
        toUnicode += "endbfchar\n";
    }
    toUnicode += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicodeObject = sink.AddStream(toUnicode);

    std::string dict = "<< /Type /Font /Subtype /Type3 /FontBBox [";
    // The box is rounded outwards so that it still encloses the glyphs. realText takes 0 decimals
    // as six, but whole numbers lose their zeros again.
    dict += realText(std::floor(font.x0), 0) + ' ' + realText(std::floor(font.y0), 0) + ' ' +
            realText(std::ceil(font.x1), 0) + ' ' + realText(std::ceil(font.y1), 0);
    dict += "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs ";
    dict += procs;
    dict += " /Encoding << /Type /Encoding /Differences ";
    dict += differences;
    dict += " >> /FirstChar " + std::to_string(first) + " /LastChar " + std::to_string(last) + " /Widths ";
    dict += widths;
    dict += " /Resources << >> /ToUnicode " + std::to_string(toUnicodeObject) + " 0 R >>";
    return sink.AddObject(dict);
}

QPDFObjectHandle makeType3Font(QPDF& pdf, const Type3Glyphs& font)
{
    QpdfObjectSink sink(pdf);
    return sink.Object(writeType3Font(sink, font));
}
} // namespace KvPdfFormat
