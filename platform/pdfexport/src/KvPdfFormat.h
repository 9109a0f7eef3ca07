#ifndef KV_PDF_FORMAT_H
#define KV_PDF_FORMAT_H

// Numbers, strings and Type 3 fonts as the module's PDF writers put them.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <string>

namespace KvPdfFormat
{
// The value with at most `decimals` decimals, trailing zeros left out ("0" for -0 and for
// what is not finite).
void appendNumber(std::string& out, double value, int decimals);
// A real number's text as qpdf forms it for a real object of the value with `decimals`
// decimals (six where `decimals` is not positive), trailing zeros left out; and the object.
std::string realText(double value, int decimals);
QPDFObjectHandle newReal(double value, int decimals);
// The value in hexadecimal, `digits` digits.
void appendHex(std::string& out, unsigned value, int digits);
// The character as UTF-16, big-endian, in hexadecimal.
void appendUtf16(std::string& out, unsigned c);
// One byte of a literal string, escaped where it must be.
void appendStringByte(std::string& out, unsigned char b);

// The glyphs of a Type 3 font of 256 codes, glyph space in thousandths of text space.
struct Type3Glyphs
{
    std::array<bool, 256> used{};
    std::array<unsigned, 256> chars{}; // what each code reads as
    std::array<double, 256> widths{};
    std::array<std::string, 256> procs;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0; // the glyphs' box
};

// The font's dictionary, an indirect object of the document, with a ToUnicode map.
QPDFObjectHandle makeType3Font(QPDF& pdf, const Type3Glyphs& glyphs);
} // namespace KvPdfFormat

#endif
