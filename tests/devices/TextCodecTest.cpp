#include "KvTextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A text whose 8-bit form is exactly these bytes (each byte one character up to U+00FF).
CKvString bytes(const std::string& raw)
{
    std::wstring text;
    for (unsigned char c : raw)
        text += static_cast<wchar_t>(c);
    return CKvString(text);
}

CKvString utf8(const char* text)
{
    return CKvString::fromUtf8(text);
}

TEST(TextCodecTest, ShiftJisTestWalksInPairs)
{
    const struct
    {
        std::string raw;
        bool shiftJis;
    } rows[] = {
        {"\x83\x41", true},      // one double-byte character at offset 0
        {"\x41\x83\x41", false}, // the lead byte sits at an odd offset
        {"\x83", false},         // a lone byte is no pair
        {"", false},
        {"plain ASCII text", false},
        {"ab\x81\x40", true}, // lead 0x81 in the second pair
        {"\x85\x40", false},  // 0x85 and 0x86 lead no pair for the test
        {"\x87\x40", true},
        {"\xEF\xFC", true},
        {"\x83\x3F", false},                    // trail below 0x40
        {"\x83\xFD", false},                    // trail above 0xFC
        {std::string("a\0\x83\x41", 4), false}, // a NUL in a pair ends the walk
    };
    for (const auto& row : rows)
        EXPECT_EQ(CKvTextCodec::isShiftJis(bytes(row.raw)), row.shiftJis) << row.raw;
}

TEST(TextCodecTest, ConversionFollowsThePublishedTable)
{
    const struct
    {
        std::string raw;
        const char* expected;
    } rows[] = {
        {"\x81\x5F", "\\"},        // 0x815F is the backslash
        {"\\~", u8"\u00A5\u203E"}, // yen sign and overline
        {"abc", "abc"},
        {"\xB1", u8"\uFF71"},                   // half-width katakana
        {"\x83\x41\x83\x43", u8"\u30A2\u30A4"}, // katakana A, I
        {"\x88\x9F", u8"\u4E9C"},               // first kanji of level 1
        {"\x81\x40", u8"\u3000"},               // ideographic space
        {"\x81\x60", u8"\u301C"},               // wave dash as in the published table
        {"A\x83", "A"},                         // a lead byte at the end is dropped
        {"\xF0\x7F", "  "},                     // codes the table lacks become spaces
        {"\x80\x40\x85\x40", "  "},             // pairs led by 0x80 and 0x85 are not listed
        {"\x01\x1F", "\x01\x1F"},               // control bytes unchanged
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CKvTextCodec::ShiftJis2Utf8(bytes(row.raw)), utf8(row.expected)) << row.raw;
}

TEST(TextCodecTest, DecodedTextIsNeitherTestedNorConvertedAgain)
{
    // Japanese that a codec has already decoded (its UTF-8 bytes would pass the test).
    const CKvString decoded = utf8(u8"用紙サイズ A4");
    EXPECT_FALSE(CKvTextCodec::isShiftJis(decoded));
    EXPECT_EQ(CKvTextCodec::ShiftJis2Utf8(decoded), utf8(u8"用紙サイズ A4"));

    // Bytes still undecoded beside decoded text: only the bytes are converted.
    const CKvString mixed = utf8(u8"用紙") + bytes("\x83\x41");
    EXPECT_EQ(CKvTextCodec::ShiftJis2Utf8(mixed), utf8(u8"用紙\u30A2"));
}
} // namespace
