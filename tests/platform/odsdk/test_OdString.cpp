/*
 * Checks that string comparison ignores letter case and does not depend on the process's locale.
 * One table of pairs is run in the default locale and again under a Turkish one, which the second
 * test builds in a temporary folder. That test changes the environment and the locale, so it must
 * restore both before it ends.
 */
#include "OdString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
struct CaseRow
{
    const wchar_t* a;
    const wchar_t* b;
    // The exact result, not just its sign: the checks demand -1, 0 or 1.
    int expected;
};

// In ASCII, "[" and "{" are 32 apart, just like "A" and "a", so folding by that bit alone would
// wrongly make them equal.
const CaseRow kRows[] = {
    {L"ByLayer", L"BYLAYER", 0},   {L"CONTINUOUS", L"Continuous", 0}, {L"", L"", 0},
    {L"HIDDEN", L"hidden", 0},
    {L"ByLayer", L"ByBlock", 1},   {L"Dash", L"dashdot", -1},         {L"A", L"", 1},
    {L"Ab", L"aB", 0},             {L"[", L"{", -1}, // punctuation beside the letters stays as it is
};

void expectRows()
{
    for (const CaseRow& row : kRows)
    {
        SCOPED_TRACE(std::string(row.a, row.a + std::wcslen(row.a)) + " / " +
                     std::string(row.b, row.b + std::wcslen(row.b)));
        EXPECT_EQ(OdString(row.a).iCompare(OdString(row.b)), row.expected);
        EXPECT_EQ(OdString(row.a).iCompare(row.b), row.expected);
        // Swapping the operands must flip the sign.
        EXPECT_EQ(OdString(row.b).iCompare(row.a), -row.expected);
    }
}
} // namespace

TEST(OdStringTest, ComparesIgnoringCase)
{
    expectRows();
    // A null pointer compares like an empty string.
    EXPECT_EQ(OdString(L"x").iCompare(static_cast<const OdChar*>(nullptr)), 1);
    EXPECT_EQ(OdString().iCompare(static_cast<const OdChar*>(nullptr)), 0);
}

// The names of a drawing compare the same under a Turkish locale, where the lower case of
// 'I' is a dotless i: "CONTINUOUS" is still "Continuous".
TEST(OdStringTest, NamesCompareTheSameUnderATurkishLocale)
{
    // A writable array, because mkdtemp fills in the X's in place.
    char folder[] = "/tmp/kv-locales-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string locales(folder);
    const std::string make = "localedef -i tr_TR -f UTF-8 " + locales + "/tr_TR.UTF-8 >/dev/null 2>&1";
    const int made = std::system(make.c_str());
    const char* oldPath = std::getenv("LOCPATH");
    // Copied, since setenv may invalidate the pointer from getenv.
    const std::string keptPath = oldPath ? oldPath : "";
    setenv("LOCPATH", locales.c_str(), 1);
    const bool turkish = made == 0 && std::setlocale(LC_CTYPE, "tr_TR.UTF-8") != nullptr;
    if (turkish)
    {
        // Proves that the locale really folds differently; otherwise the rows would pass without
        // testing anything.
        EXPECT_NE(std::towlower(L'I'), static_cast<wint_t>(L'i')) << "the locale folds 'I' to a dotless i";
        expectRows();
        std::setlocale(LC_CTYPE, "C");
    }
    if (oldPath)
        setenv("LOCPATH", keptPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::filesystem::remove_all(locales);
    // Skipping returns from the test, so it has to come after the clean-up.
    if (!turkish)
        GTEST_SKIP() << "no Turkish locale can be made here (localedef and the locales' sources)";
}
