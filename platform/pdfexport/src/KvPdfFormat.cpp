#include "KvPdfFormat.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace KvPdfFormat
{
namespace
{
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
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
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
    const double half = scaled - std::floor(scaled) - 0.5;
    if (!(scaled < kFastLimit) || std::fabs(half) <= kFastError)
    {
        appendExact(out, value, decimals);
        return;
    }
    unsigned long long n = static_cast<unsigned long long>(scaled + 0.5);
    if (n == 0)
    {
        out += '0';
        return;
    }
    char buffer[32];
    char* const end = buffer + sizeof(buffer);
    char* p = end;
    int digits = decimals;
    // The fraction's digits, trailing zeros left out.
    while (digits > 0 && n % 10 == 0)
    {
        n /= 10;
        --digits;
    }
    if (digits > 0)
    {
        for (; digits > 0; --digits)
        {
            *--p = char('0' + n % 10);
            n /= 10;
        }
        *--p = '.';
    }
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
    for (int i = digits - 1; i >= 0; --i)
        out += kDigits[(value >> (4 * i)) & 0xF];
}

void appendUtf16(std::string& out, unsigned c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c >= 0x10000)
    {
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
        out += '\\';
        out += char('0' + (b >> 6));
        out += char('0' + ((b >> 3) & 7));
        out += char('0' + (b & 7));
    }
    else
        out += char(b);
}

QPDFObjectHandle makeType3Font(QPDF& pdf, const Type3Glyphs& font)
{
    QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle differences = QPDFObjectHandle::newArray();
    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    int first = -1, last = -1;
    for (int code = 0; code < 256; ++code)
        if (font.used[size_t(code)])
        {
            if (first < 0)
                first = code;
            last = code;
        }
    std::vector<std::string> entries;
    for (int code = std::max(first, 0); code <= last; ++code)
    {
        const size_t at = size_t(code);
        widths.appendItem(newReal(font.used[at] ? font.widths[at] : 0.0, 2));
        if (!font.used[at])
            continue;
        const std::string name = "/g" + std::to_string(code);
        differences.appendItem(QPDFObjectHandle::newInteger(code));
        differences.appendItem(QPDFObjectHandle::newName(name));
        procs.replaceKey(name, QPDFObjectHandle::newStream(&pdf, font.procs[at]));
        std::string entry = "<";
        appendHex(entry, unsigned(code), 2);
        entry += "> <";
        appendUtf16(entry, font.chars[at]);
        entry += ">\n";
        entries.push_back(std::move(entry));
    }
    std::string toUnicode = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (size_t i = 0; i < entries.size(); i += 100)
    {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        toUnicode += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            toUnicode += entries[k];
        toUnicode += "endbfchar\n";
    }
    toUnicode += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

    QPDFObjectHandle encoding = QPDFObjectHandle::newDictionary();
    encoding.replaceKey("/Type", QPDFObjectHandle::newName("/Encoding"));
    encoding.replaceKey("/Differences", differences);
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type3"));
    dict.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     newReal(std::floor(font.x0), 0),
                                     newReal(std::floor(font.y0), 0),
                                     newReal(std::ceil(font.x1), 0),
                                     newReal(std::ceil(font.y1), 0)}));
    dict.replaceKey("/FontMatrix", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                       newReal(0.001, 3), QPDFObjectHandle::newInteger(0),
                                       QPDFObjectHandle::newInteger(0), newReal(0.001, 3),
                                       QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0)}));
    dict.replaceKey("/CharProcs", procs);
    dict.replaceKey("/Encoding", encoding);
    dict.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(std::max(first, 0)));
    dict.replaceKey("/LastChar", QPDFObjectHandle::newInteger(std::max(last, 0)));
    dict.replaceKey("/Widths", widths);
    dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    dict.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, toUnicode));
    return pdf.makeIndirectObject(dict);
}
} // namespace KvPdfFormat
