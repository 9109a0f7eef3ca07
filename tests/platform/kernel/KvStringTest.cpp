/*
 * Checks the string class on comparison, slicing, searching, trimming, conversion and hashing,
 * with text that goes beyond ASCII. Where QString has the same operation, its result is taken as
 * the expected one. Non-ASCII input is mostly written as UTF-8 bytes, so the tests also depend on
 * construction from a char pointer reading UTF-8.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "KvString.h"

namespace
{
// "Größe Ärger" with umlauts and sharp s; "ÉTÉ" / "été" differ only in case.
const char* const kGerman = "Gr\xC3\xB6\xC3\x9F"
                            "e \xC3\x84rger";
// The T can follow the escape directly because it is not a hex digit. In kGerman the literal is
// split before the "e", which would otherwise be read as part of the escape.
const char* const kUpperEte = "\xC3\x89T\xC3\x89";
const char* const kLowerEte = "\xC3\xA9t\xC3\xA9";

TEST(KvString, CaseInsensitiveComparisonFoldsNonAsciiLetters)
{
    struct Case
    {
        CKvString a, b;
        int sign; // of compareNoCase
    };
    const Case cases[] = {
        {"DWG To PDF.pc3", "dwg to pdf.PC3", 0},
        {kUpperEte, kLowerEte, 0},
        {"abc", "ABD", -1},
        {"ab", "AB c", -1},
        {"b", "A", 1},
        {"", "", 0},
    };
    for (const Case& c : cases)
    {
        const int got = c.a.compareNoCase(c.b);
        // The result is reduced to -1, 0 or 1, as only its sign is promised. "ab" against "AB c"
        // is negative because a string sorts before a longer one that it begins.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(c.a.equalNoCase(c.b), c.sign == 0) << c.a << " vs " << c.b;
        // Exact comparison still tells the case apart.
        EXPECT_EQ(c.a.compare(c.b) == 0, c.a == c.b);
    }
    EXPECT_NE(CKvString(kUpperEte).compare(kLowerEte), 0);
    // B is 0x42 and a is 0x61, so B comes first here, although it would come second with case
    // ignored.
    EXPECT_LT(CKvString("B").compare("a"), 0) << "exact order is by code point";
}

TEST(KvString, StartsAndEndsWithHonourTheCaseFlag)
{
    const CKvString name(L"PublishToWeb PNG.pc3");
    EXPECT_TRUE(name.startsWith("PublishToWeb"));
    EXPECT_FALSE(name.startsWith("publishtoweb"));
    EXPECT_TRUE(name.startsWith("publishtoweb", false));
    EXPECT_TRUE(name.endsWith(".PC3", false));
    EXPECT_FALSE(name.endsWith(".PC3"));
    EXPECT_TRUE(name.startsWith(""));
    // A suffix longer than the string is no match.
    EXPECT_FALSE(CKvString("pc3").endsWith("x.pc3", false));
    // left(1) has to take the whole letter, not the first of its two UTF-8 bytes, for the folded
    // comparison to match.
    EXPECT_TRUE(CKvString(kUpperEte).startsWith(CKvString(kLowerEte).left(1), false));
}

TEST(KvString, MidLeftRightClipLikeQString)
{
    const QString q = "ISO_A4_(210.00_x_297.00_MM)";
    const CKvString s(q);
    // The text has 27 characters, so the ranges include a start at the end and one past it. A
    // length of -1 means up to the end. A negative start uses up length: {-2, 5} leaves the first
    // three characters, and {-5, 2} leaves nothing.
    const std::pair<int, int> ranges[] = {{0, 3},  {4, -1}, {4, 100}, {27, 2},
                                          {30, 1}, {-2, 5}, {-2, -1}, {-5, 2}};
    for (const auto& r : ranges)
        EXPECT_EQ(s.mid(r.first, r.second).toQString(), q.mid(r.first, r.second))
            << r.first << "," << r.second;
    // QString returns the whole text for a negative count as well as for one past the length, so
    // -1 and 40 both give all 27 characters.
    for (int n : {-1, 0, 3, 27, 40})
    {
        EXPECT_EQ(s.left(n).toQString(), q.left(n)) << n;
        EXPECT_EQ(s.right(n).toQString(), q.right(n)) << n;
    }
}

TEST(KvString, SearchReplaceAndTrim)
{
    CKvString s("a.pc3.pc3");
    EXPECT_EQ(s.find(".pc3"), 1);
    // The search may start inside the first match: from index 2 the next ".pc3" is at 5. A start
    // past the end, as with 20 below, gives -1.
    EXPECT_EQ(s.find(".pc3", 2), 5);
    EXPECT_EQ(s.find(".pcx"), -1);
    EXPECT_EQ(s.find("a", 20), -1);
    EXPECT_EQ(s.replace(".pc3", ".pcx"), CKvString("a.pcx.pcx"));
    EXPECT_EQ(CKvString("aaa").replace("a", "aa"), CKvString("aaaaaa"))
        << "replaced text is not searched again";
    // An empty search text matches nowhere and leaves the string as it was.
    EXPECT_EQ(CKvString("abc").replace("", "x"), CKvString("abc"));
    // The no-break space counts as white space too.
    EXPECT_EQ(CKvString(L" \t\x00A0 Plot \n").trimmed(), CKvString("Plot"));
    EXPECT_TRUE(CKvString(" \t ").trimmed().isEmpty());
    // The sharp s has to survive the upper-case step. Turned into SS, it would come back as "ss".
    EXPECT_EQ(CKvString(kGerman).toUpper().toLower(), CKvString("gr\xC3\xB6\xC3\x9F"
                                                                "e \xC3\xA4rger"));
}

TEST(KvString, ConversionsKeepNonAsciiText)
{
    const CKvString text(kGerman);
    // Length counts characters: the text has 11, while its UTF-8 form takes 14 bytes because three
    // letters need two each.
    EXPECT_EQ(text.length(), 11);
    EXPECT_EQ(text.toUtf8(), std::string(kGerman));
    EXPECT_EQ(CKvString::fromUtf8(kGerman), text);

    const QString q = QString::fromUtf8(kGerman);
    EXPECT_EQ(text.toQString(), q);
    EXPECT_EQ(CKvString(q), text);

    const OdString od = text.toOdString();
    EXPECT_EQ(od.getLength(), 11);
    EXPECT_EQ(od.str(), q.toStdWString());
    EXPECT_EQ(od.toUtf8(), std::string(kGerman));
    EXPECT_EQ(CKvString(od), text);
    // The last character lies outside the 16-bit range and becomes a surrogate pair in QString.
    EXPECT_EQ(CKvString(OdString(std::wstring(L"\x4E2D\x6587 \U0001F5A8"))).toQString(),
              QString::fromUtf8("中文 🖨"));
}

TEST(KvString, NumbersOperatorsAndHash)
{
    EXPECT_EQ(CKvString::number(-5001), CKvString("-5001"));
    EXPECT_EQ(CKvString::number(297.0), CKvString("297"));
    // The sum is not exactly 0.3 as a double, so the number has to be rounded when it is written.
    EXPECT_EQ(CKvString::number(0.1 + 0.2), CKvString("0.3"));
    EXPECT_EQ(CKvString("Step: ") + CKvString::number(5) + L".1", CKvString("Step: 5.1"));
    EXPECT_TRUE(CKvString("A") < CKvString("a"));
    EXPECT_EQ(CKvString("abc")[1], L'b');

    // Equality and hash respect case: the second "None" is dropped and "none" is kept.
    const std::unordered_set<CKvString> set = {"None", "none", "None"};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(testing::PrintToString(CKvString(kLowerEte)), std::string("\"") + kLowerEte + "\"");
}
} // namespace
