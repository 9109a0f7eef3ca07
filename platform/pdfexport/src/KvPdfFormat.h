#ifndef KV_PDF_FORMAT_H
#define KV_PDF_FORMAT_H

// Numbers, strings and Type 3 fonts as the module's PDF writers put them.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <string>

class QString;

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
// The text as a PDF text string: a literal string in PDFDocEncoding when every character
// has a code there, else a hexadecimal string of UTF-16, big-endian, after its byte order mark.
void appendTextString(std::string& out, const QString& text);

// Where the objects of a font go: a document being written, or one qpdf holds. Bodies
// refer to the objects made before them by the numbers these answered.
class ObjectSink
{
public:
    virtual ~ObjectSink() = default;
    // A new object of the body (a dictionary, an array); its number.
    virtual int AddObject(const std::string& body) = 0;
    // A new stream of the data, not compressed (the sink may compress it); its number.
    virtual int AddStream(const std::string& data) = 0;
};

// The objects of the document qpdf holds, as a sink. Throws what qpdf throws.
class QpdfObjectSink : public ObjectSink
{
public:
    explicit QpdfObjectSink(QPDF& pdf) : m_pdf(pdf) {}
    int AddObject(const std::string& body) override;
    int AddStream(const std::string& data) override;
    QPDFObjectHandle Object(int number) const;

private:
    QPDF& m_pdf;
};

// The glyphs of a Type 3 font of 256 codes, glyph space in thousandths of text space.
struct Type3Glyphs
{
    std::array<bool, 256> used{};
    std::array<unsigned, 256> chars{}; // what each code reads as
    std::array<double, 256> widths{};
    std::array<std::string, 256> procs;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0; // the glyphs' box
};

// Writes the font (its dictionary, glyph procedures and ToUnicode map) to the sink; the
// number of its dictionary.
int writeType3Font(ObjectSink& sink, const Type3Glyphs& glyphs);
// The font's dictionary, an indirect object of the document, with a ToUnicode map.
QPDFObjectHandle makeType3Font(QPDF& pdf, const Type3Glyphs& glyphs);
} // namespace KvPdfFormat

#endif
