// Numbers as the PDF writers put them: the quick way of rounding must give the text of the
// exactly rounded value in every case, the halves of the binary value included.
#include "KvPdfFormat.h"

#include <gtest/gtest.h>

#include <qpdf/QUtil.hh>

#include <QString>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace
{
// The value exactly rounded to the decimals, trailing zeros and a lone sign of zero left out.
std::string exactText(double value, int decimals)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    if (decimals > 0)
    {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string written(double value, int decimals)
{
    std::string out;
    KvPdfFormat::appendNumber(out, value, decimals);
    return out;
}
} // namespace

TEST(PdfFormatTest, NumbersReadAsTheExactlyRoundedValue)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 2, "0"},          {-0.0, 3, "0"},         {-0.004, 2, "0"},      {0.05, 2, "0.05"},
        {0.125, 2, "0.12"},     {0.375, 2, "0.38"},     {2.675, 2, "2.67"},    {-1.005, 2, "-1"},
        {0.9999996, 6, "1"},    {100.0, 0, "100"},      {2.5, 0, "2"},         {-3.5, 0, "-4"},
        {0.1, 9, "0.1"},        {1e-10, 9, "0"},        {-123456.7891, 3, "-123456.789"},
        {1e13, 2, "10000000000000"}, {std::nan(""), 2, "0"}, {HUGE_VAL, 3, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

TEST(PdfFormatTest, QuickRoundingAgreesWithExactRounding)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 14);
    for (int i = 0; i < 200000; ++i)
    {
        const int decimals = i % 10;
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        // Every fourth value a half of the last decimal, or next to one.
        if (i % 4 == 0)
            value = (std::round(value * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
        if (i % 8 == 0)
            value = std::nextafter(value, i % 16 == 0 ? HUGE_VAL : -HUGE_VAL);
        ASSERT_EQ(written(value, decimals), exactText(value, decimals)) << value << " to " << decimals;
    }
}

// Real objects of qpdf are written with the text qpdf itself would give them.
TEST(PdfFormatTest, RealObjectsReadAsQpdfWritesThem)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-7, 7);
    const double fixed[] = {0.0, -0.0, -0.0004, 0.001, 1000.0, -12.0, 0.5, 2.675, std::nan(""), -HUGE_VAL, 3e17};
    for (int i = 0; i < 40000; ++i)
    {
        const int decimals = i % 8; // 0: qpdf's six
        const double value = i < int(sizeof(fixed) / sizeof(fixed[0])) ? fixed[i]
                             : i % 5 == 0 ? std::round(mantissa(random) * 1e4) / 8.0
                                          : mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(KvPdfFormat::realText(value, decimals), QUtil::double_to_string(value, decimals, true))
            << value << " to " << decimals;
        ASSERT_EQ(KvPdfFormat::newReal(value, decimals).unparse(),
                  QPDFObjectHandle::newReal(value, decimals).unparse());
    }
}

// Text strings (the document information) hold the same bytes as qpdf's Unicode strings:
// PDFDocEncoding when every character has a code there, else UTF-16 after its byte order
// mark; and read back as the text they were made of. U+FFFD, which qpdf gives 0x9F (a code
// PDFDocEncoding leaves undefined), stays UTF-16.
TEST(PdfFormatTest, TextStringsHoldWhatQpdfsUnicodeStringsHold)
{
    const char* const texts[] = {
        "Ground floor",
        "(A) \\ B) ((",                            // escaped in a literal string
        "line\nbreak\ttab\rreturn",                // control characters of PDFDocEncoding
        "Caf\u00e9 \u00e0 \u00ff \u00a9",          // Latin-1
        "\u20ac \u2013 \u2019 \u2022 \u0152 \ufb01", // PDFDocEncoding's own codes
        "\u00ad soft hyphen",                      // Latin-1, undefined in PDFDocEncoding
        "\u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac",
        "plan \U0001F3E0 \u2603", // beyond the basic plane: surrogates
        "",
    };
    for (const char* utf8 : texts)
    {
        SCOPED_TRACE(utf8);
        std::string ours;
        KvPdfFormat::appendTextString(ours, QString::fromUtf8(utf8));
        QPDFObjectHandle parsed = QPDFObjectHandle::parse(ours);
        ASSERT_TRUE(parsed.isString()) << ours;
        EXPECT_EQ(parsed.getStringValue(), QPDFObjectHandle::newUnicodeString(utf8).getStringValue()) << ours;
        EXPECT_EQ(parsed.getUTF8Value(), std::string(utf8));
    }
    std::string replacement;
    KvPdfFormat::appendTextString(replacement, QString::fromUtf8("a\ufffd"));
    EXPECT_EQ(replacement, "<FEFF0061FFFD>");
}
