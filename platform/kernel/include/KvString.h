#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <QString>

#include "OdString.h"

// The kernel's wide string. It keeps its text as a std::wstring and converts to and
// from the other string types of the program (QString, OdString, UTF-8) implicitly, so
// that every interface of the library can take a CKvString whatever the caller holds.
// Comparisons and searches are exact unless their name or flag says otherwise; the
// case-insensitive forms fold case the Unicode way, not only for ASCII.
class CKvString
{
public:
    CKvString() = default;
    CKvString(const wchar_t* text);
    CKvString(const char* utf8);
    CKvString(const std::wstring& text);
    CKvString(std::wstring&& text) noexcept;
    CKvString(const QString& text);
    CKvString(const OdString& text);
    CKvString(const CKvString&) = default;
    CKvString(CKvString&&) noexcept = default;
    CKvString& operator=(const CKvString&) = default;
    CKvString& operator=(CKvString&&) noexcept = default;

    const wchar_t* c_str() const { return m_text.c_str(); }
    const std::wstring& toStdWString() const { return m_text; }
    int length() const { return static_cast<int>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    void clear() { m_text.clear(); }

    // 0 when equal, negative when this sorts first.
    int compare(const CKvString& other) const;
    int compareNoCase(const CKvString& other) const;
    bool equalNoCase(const CKvString& other) const;
    bool startsWith(const CKvString& prefix, bool caseSensitive = true) const;
    bool endsWith(const CKvString& suffix, bool caseSensitive = true) const;

    // Out-of-range positions and counts are clipped to the string, as QString does.
    CKvString mid(int start, int count = -1) const;
    CKvString left(int count) const;
    CKvString right(int count) const;
    // Position of the first occurrence at or after start, or -1.
    int find(const CKvString& what, int start = 0) const;

    CKvString toLower() const;
    CKvString toUpper() const;
    CKvString trimmed() const;
    // Replaces every occurrence; an empty pattern changes nothing.
    CKvString& replace(const CKvString& what, const CKvString& with);

    QString toQString() const;
    OdString toOdString() const;
    std::string toUtf8() const;
    static CKvString fromUtf8(const std::string& utf8);
    static CKvString number(int value);
    // Formats like QString::number: 'g' with six significant digits by default.
    static CKvString number(double value, char format = 'g', int precision = 6);

    CKvString& operator+=(const CKvString& other);
    CKvString& operator+=(wchar_t c);
    wchar_t operator[](int index) const { return m_text[static_cast<size_t>(index)]; }

    friend bool operator==(const CKvString& a, const CKvString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CKvString& a, const CKvString& b) { return a.m_text != b.m_text; }
    friend bool operator<(const CKvString& a, const CKvString& b) { return a.m_text < b.m_text; }
    friend CKvString operator+(const CKvString& a, const CKvString& b);

private:
    std::wstring m_text;
};

// Writes the text as UTF-8.
std::ostream& operator<<(std::ostream& out, const CKvString& text);
// Test printers show the text quoted.
void PrintTo(const CKvString& text, std::ostream* out);

namespace std
{
template <> struct hash<CKvString>
{
    size_t operator()(const CKvString& s) const noexcept { return hash<wstring>()(s.toStdWString()); }
};
} // namespace std
