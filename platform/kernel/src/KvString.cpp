/*
 * Wraps a std::wstring with comparison, slicing, searching and case mapping, and converts to and
 * from Qt, UTF-8 and OdString text. Of the methods here, replace and the two += operators change
 * the text in place; the others leave it alone and return a new value. Case mapping goes one
 * character at a time through the QChar helpers below, so it keeps a string's length, and the
 * no-case comparisons depend on that. Positions and counts are int outside and size_t inside, so
 * signs are checked before each slice converts them.
 */
#include "KvString.h"

#include <algorithm>
#include <ostream>

#include <QChar>

namespace
{
// Per-character case mapping over the whole Unicode range (wchar_t holds UCS-4 here).
wchar_t folded(wchar_t c)
{
    return static_cast<wchar_t>(QChar::toCaseFolded(static_cast<uint>(c)));
}
wchar_t lowered(wchar_t c)
{
    return static_cast<wchar_t>(QChar::toLower(static_cast<uint>(c)));
}
wchar_t uppered(wchar_t c)
{
    return static_cast<wchar_t>(QChar::toUpper(static_cast<uint>(c)));
}

// Reads count characters from both arrays with no bounds check, so callers first make sure that
// both are that long. A count of 0 gives true.
bool sameNoCase(const wchar_t* a, const wchar_t* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

// Reduces a comparison result of whatever size to exactly -1, 0 or 1.
int sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

// A null pointer becomes an empty string, because building a std::wstring from null is undefined.
CKvString::CKvString(const wchar_t* text) : m_text(text ? text : L"") {}

CKvString::CKvString(const char* utf8)
    : m_text(utf8 ? QString::fromUtf8(utf8).toStdWString() : std::wstring())
{
}

CKvString::CKvString(const std::wstring& text) : m_text(text) {}

CKvString::CKvString(std::wstring&& text) noexcept : m_text(std::move(text)) {}

CKvString::CKvString(const QString& text) : m_text(text.toStdWString()) {}

CKvString::CKvString(const OdString& text) : m_text(text.c_str(), static_cast<size_t>(text.getLength())) {}

int CKvString::compare(const CKvString& other) const
{
    return sign(m_text.compare(other.m_text));
}

// The first pair of characters that differ after folding decides. If there is none, the shorter
// string sorts first: "ab" against "ABC" ends in sign(2 - 3), which is -1.
int CKvString::compareNoCase(const CKvString& other) const
{
    const size_t common = std::min(m_text.size(), other.m_text.size());
    for (size_t i = 0; i < common; ++i)
    {
        const wchar_t a = folded(m_text[i]);
        const wchar_t b = folded(other.m_text[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // The sizes are unsigned, so they are made signed before subtracting; otherwise 2 - 3 would
    // wrap to a huge positive number.
    return sign(static_cast<long long>(m_text.size()) - static_cast<long long>(other.m_text.size()));
}

bool CKvString::equalNoCase(const CKvString& other) const
{
    // The size test must come first, as sameNoCase would otherwise read past the end of the
    // shorter text.
    return m_text.size() == other.m_text.size() &&
           sameNoCase(m_text.data(), other.m_text.data(), m_text.size());
}

bool CKvString::startsWith(const CKvString& prefix, bool caseSensitive) const
{
    const size_t n = prefix.m_text.size();
    // Keeps the no-case branch from reading beyond this text. An empty prefix passes and matches
    // every string.
    if (n > m_text.size())
        return false;
    return caseSensitive ? m_text.compare(0, n, prefix.m_text) == 0
                         : sameNoCase(m_text.data(), prefix.m_text.data(), n);
}

bool CKvString::endsWith(const CKvString& suffix, bool caseSensitive) const
{
    const size_t n = suffix.m_text.size();
    if (n > m_text.size())
        return false;
    // Cannot wrap below zero, since n is at most the size by now.
    const size_t start = m_text.size() - n;
    return caseSensitive ? m_text.compare(start, n, suffix.m_text) == 0
                         : sameNoCase(m_text.data() + start, suffix.m_text.data(), n);
}

// A negative count means everything up to the end. A range wholly outside the text gives an empty
// string, and one partly outside is clipped.
CKvString CKvString::mid(int start, int count) const
{
    const long long size = length();
    long long from = start;
    long long n = count < 0 ? size : count;
    if (from < 0)
    {
        // The part of the range before the beginning uses up count: mid(-2, 5) on "abcdef" leaves
        // n = 3 and returns "abc".
        if (count >= 0)
            n += from;
        from = 0;
    }
    if (from >= size || n <= 0)
        return CKvString();
    n = std::min(n, size - from);
    return CKvString(m_text.substr(static_cast<size_t>(from), static_cast<size_t>(n)));
}

CKvString CKvString::left(int count) const
{
    if (count < 0 || count >= length())
        return *this;
    return CKvString(m_text.substr(0, static_cast<size_t>(count)));
}

// As in left, a negative count or one beyond the length returns the whole string.
CKvString CKvString::right(int count) const
{
    if (count < 0 || count >= length())
        return *this;
    return CKvString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

int CKvString::find(const CKvString& what, int start) const
{
    if (start < 0)
        start = 0;
    // A start equal to the length is let through, because an empty string is still found there.
    if (start > length())
        return -1;
    const size_t at = m_text.find(what.m_text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CKvString CKvString::toLower() const
{
    std::wstring out(m_text);
    std::transform(out.begin(), out.end(), out.begin(), lowered);
    return CKvString(std::move(out));
}

CKvString CKvString::toUpper() const
{
    std::wstring out(m_text);
    std::transform(out.begin(), out.end(), out.begin(), uppered);
    return CKvString(std::move(out));
}

CKvString CKvString::trimmed() const
{
    auto isSpace = [](wchar_t c) { return QChar::isSpace(static_cast<uint>(c)); };
    const auto first = std::find_if_not(m_text.begin(), m_text.end(), isSpace);
    // base() turns the reverse iterator into the position just after the last character that is
    // not a space.
    const auto last = std::find_if_not(m_text.rbegin(), m_text.rend(), isSpace).base();
    // In a text of spaces only, first is the end and last the beginning, so the test fails and the
    // result is empty.
    return first < last ? CKvString(std::wstring(first, last)) : CKvString();
}

CKvString& CKvString::replace(const CKvString& what, const CKvString& with)
{
    // An empty pattern matches at every position, so the loop below would never end.
    if (what.m_text.empty())
        return *this;
    size_t at = 0;
    while ((at = m_text.find(what.m_text, at)) != std::wstring::npos)
    {
        m_text.replace(at, what.m_text.size(), with.m_text);
        // Continues after the inserted text, so a replacement that contains the pattern is not
        // searched again: "a" to "aa" turns "ab" into "aab".
        at += with.m_text.size();
    }
    return *this;
}

QString CKvString::toQString() const
{
    return QString::fromStdWString(m_text);
}

OdString CKvString::toOdString() const
{
    return OdString(m_text);
}

std::string CKvString::toUtf8() const
{
    return toQString().toStdString();
}

CKvString CKvString::fromUtf8(const std::string& utf8)
{
    // Passing the size keeps zero bytes inside the text, where a scan for a terminator would stop.
    return CKvString(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
}

CKvString CKvString::number(int value)
{
    return CKvString(std::to_wstring(value));
}

CKvString CKvString::number(double value, char format, int precision)
{
    return CKvString(QString::number(value, format, precision));
}

CKvString& CKvString::operator+=(const CKvString& other)
{
    m_text += other.m_text;
    return *this;
}

CKvString& CKvString::operator+=(wchar_t c)
{
    m_text += c;
    return *this;
}

CKvString operator+(const CKvString& a, const CKvString& b)
{
    return CKvString(a.m_text + b.m_text);
}

std::ostream& operator<<(std::ostream& out, const CKvString& text)
{
    return out << text.toUtf8();
}

// GoogleTest finds a PrintTo overload by argument type when it prints a value; the quotes make
// empty text and outer spaces visible.
void PrintTo(const CKvString& text, std::ostream* out)
{
    *out << '"' << text.toUtf8() << '"';
}
