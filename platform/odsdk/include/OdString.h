// OdString: the SDK's wide-character string.
#ifndef OD_STRING_H
#define OD_STRING_H

#include "OdaCommon.h"

#include <string>

// A value type around std::wstring: each object owns its characters, unlike OdArray, which shares
// them. Constructors from wide and UTF-8 text are implicit, so literals of either kind can be
// passed where an OdString is expected.
class OdString {
public:
  OdString() = default;
  OdString(const OdChar* source);            // null gives an empty string
  OdString(const char* utf8);                // UTF-8 text; null gives an empty string
  OdString(const OdChar* source, int length);
  OdString(OdChar ch, int repeat);
  // Takes the whole string, including any embedded null characters, at which readers of c_str()
  // would stop.
  OdString(const std::wstring& source) : m_str(source) {}
  OdString(const OdString&) = default;
  OdString(OdString&&) noexcept = default;
  OdString& operator=(const OdString&) = default;
  OdString& operator=(OdString&&) noexcept = default;

  const OdChar* c_str() const { return m_str.c_str(); }
  // The pointer belongs to this string and goes stale once the string is changed or destroyed, so
  // don't keep one taken from a temporary.
  operator const OdChar*() const { return m_str.c_str(); }
  const std::wstring& str() const { return m_str; }

  int getLength() const { return static_cast<int>(m_str.size()); }
  bool isEmpty() const { return m_str.empty(); }
  OdChar getAt(int index) const;             // asserts and answers 0 out of range
  void setAt(int index, OdChar ch);
  // Answers a copy of the character, so s[i] can't be assigned to; use setAt to write.
  OdChar operator[](int index) const { return getAt(index); }

  int compare(const OdString& other) const;  // <0, 0, >0, exact
  // Ignoring case: ASCII letters fold as in the C locale whatever the process's locale, other
  // characters by the locale (towlower).
  int iCompare(const OdString& other) const;
  // Builds a temporary OdString, so a null pointer compares as an empty string.
  int compare(const OdChar* other) const { return compare(OdString(other)); }
  int iCompare(const OdChar* other) const;    // null compares as an empty string

  OdString& makeUpper();
  OdString& makeLower();
  OdString mid(int start, int count = -1) const;
  OdString left(int count) const;
  OdString right(int count) const;
  int find(OdChar ch) const;                             // -1 when absent
  int find(OdChar ch, int start) const;
  int find(const OdString& sub, int start = 0) const;    // -1 when absent
  int reverseFind(OdChar ch) const;
  OdString& trimLeft();
  OdString& trimRight();
  OdString& trimLeft(OdChar ch);
  OdString& trimRight(OdChar ch);
  int replace(OdChar oldChar, OdChar newChar);           // answers the count replaced
  int replace(const OdString& oldText, const OdString& newText);
  int remove(OdChar ch);
  OdString& insert(int index, const OdString& text);
  // Pass c_str() for an OdString argument, because nothing converts an object passed through the
  // ellipsis.
  OdString& format(const OdChar* fmt, ...);              // swprintf-style

  OdString& operator+=(const OdString& other) { m_str += other.m_str; return *this; }
  OdString& operator+=(const OdChar* other);
  OdString& operator+=(OdChar ch) { m_str += ch; return *this; }

  std::string toUtf8() const;

  // Gives default arguments that are references, as in newOdRxClass, an object to bind to.
  static const OdString kEmpty;

private:
  std::wstring m_str;
};

OdString operator+(const OdString& a, const OdString& b);
OdString operator+(const OdString& a, const OdChar* b);
OdString operator+(const OdChar* a, const OdString& b);
OdString operator+(const OdString& a, OdChar b);

// Exact comparisons. Overloads for raw strings keep "s == L\"x\"" unambiguous.
inline bool operator==(const OdString& a, const OdString& b) { return a.str() == b.str(); }
inline bool operator!=(const OdString& a, const OdString& b) { return a.str() != b.str(); }
// Orders by character value, not by language rules: "Z" (0x5A) comes before "a" (0x61).
inline bool operator<(const OdString& a, const OdString& b) { return a.str() < b.str(); }
inline bool operator>(const OdString& a, const OdString& b) { return a.str() > b.str(); }
// The raw string is copied into a temporary for each comparison, and a null pointer equals an
// empty string.
inline bool operator==(const OdString& a, const OdChar* b) { return a == OdString(b); }
inline bool operator!=(const OdString& a, const OdChar* b) { return a != OdString(b); }
inline bool operator==(const OdChar* a, const OdString& b) { return OdString(a) == b; }
inline bool operator!=(const OdChar* a, const OdString& b) { return OdString(a) != b; }
// Narrow text is decoded from UTF-8 before comparing, so the two bytes C3 A9 equal the single wide
// character U+00E9.
inline bool operator==(const OdString& a, const char* b) { return a == OdString(b); }
inline bool operator!=(const OdString& a, const char* b) { return a != OdString(b); }
inline bool operator==(const char* a, const OdString& b) { return OdString(a) == b; }
inline bool operator!=(const char* a, const OdString& b) { return OdString(a) != b; }

#endif
