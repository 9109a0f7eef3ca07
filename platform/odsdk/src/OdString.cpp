/*
 * Implements a wide string over std::wstring, with int positions and -1 for "not found". UTF-8
 * comes in through fromUtf8 and goes out through toUtf8; in between, the text is held as wide
 * characters. Null pointers count as empty text, and positions outside the string are clamped or
 * answered with an empty or neutral result instead of throwing. The editing methods change the
 * string in place, many of them returning it for chaining, while mid, left, right and the +
 * operators make new strings.
 */
#include "OdString.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

// Constructed before the class records that the library registers at load time, which
// take it as a default argument.
const OdString OdString::kEmpty __attribute__((init_priority(200)));

namespace {

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. E2 82
// AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the third. A malformed
// sequence becomes U+FFFD and decoding goes on.
std::wstring fromUtf8(const char* s) {
  std::wstring out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    unsigned int c = *p;
    int extra = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      extra = 3;
    } else {
      out += static_cast<wchar_t>(0xFFFD);  // stray continuation or invalid lead byte
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // The terminating zero is no continuation byte either, so a sequence cut off by the end
      // stops here and is not read past. The byte that breaks a sequence is not consumed; it is
      // decoded next as a lead byte.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
      ++p;
    }
    out += ok ? static_cast<wchar_t>(c) : static_cast<wchar_t>(0xFFFD);
  }
  return out;
}

}  // namespace

OdString::OdString(const OdChar* source) : m_str(source ? source : L"") {}

OdString::OdString(const char* utf8) : m_str(utf8 ? fromUtf8(utf8) : std::wstring()) {}

// The source needs no terminator but must hold at least length characters; a length of zero or
// less gives an empty string.
OdString::OdString(const OdChar* source, int length)
    : m_str(source && length > 0 ? std::wstring(source, static_cast<size_t>(length)) : std::wstring()) {}

OdString::OdString(OdChar ch, int repeat) : m_str(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

OdChar OdString::getAt(int index) const {
  if (index < 0 || index >= getLength()) {
    // This repeats the range test, so it always fails here and reports the bad index; if the
    // handler returns, the caller gets 0.
    ODA_ASSERT(index >= 0 && index < getLength());
    return 0;
  }
  return m_str[static_cast<size_t>(index)];
}

void OdString::setAt(int index, OdChar ch) {
  if (index < 0 || index >= getLength()) {
    ODA_ASSERT(index >= 0 && index < getLength());
    return;
  }
  m_str[static_cast<size_t>(index)] = ch;
}

int OdString::compare(const OdString& other) const {
  const int r = m_str.compare(other.m_str);
  // Reduced to -1, 0 or 1, since std::wstring promises just the sign.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
// Letters of the ASCII range fold as in every C locale, whatever the process's locale says:
// the drawing's names ("ByLayer", "CONTINUOUS") are the same under a Turkish locale, whose
// lower case of 'I' is a dotless i. Others fold by the locale.
wint_t foldCase(wchar_t c) {
  if (c < 0x80)
    return (c >= L'A' && c <= L'Z') ? static_cast<wint_t>(c - L'A' + L'a') : static_cast<wint_t>(c);
  return std::towlower(static_cast<wint_t>(c));
}

// Compares a and b (of lengths an and bn) ignoring case.
int foldedCompare(const wchar_t* a, size_t an, const wchar_t* b, size_t bn) {
  const size_t n = std::min(an, bn);
  for (size_t i = 0; i < n; ++i) {
    const wint_t x = foldCase(a[i]);
    const wint_t y = foldCase(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  // The common part is equal, so the shorter string sorts first: "ab" against "ABC" gives -1.
  if (an == bn)
    return 0;
  return an < bn ? -1 : 1;
}
} // namespace

int OdString::iCompare(const OdString& other) const {
  return foldedCompare(m_str.data(), m_str.size(), other.m_str.data(), other.m_str.size());
}

int OdString::iCompare(const OdChar* other) const {
  const wchar_t* text = other ? other : L"";
  return foldedCompare(m_str.data(), m_str.size(), text, std::wcslen(text));
}

OdString& OdString::makeUpper() {
  for (wchar_t& c : m_str)
    c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

OdString& OdString::makeLower() {
  for (wchar_t& c : m_str)
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}

OdString OdString::mid(int start, int count) const {
  if (start < 0)
    start = 0;
  if (start >= getLength())
    return OdString();
  // A negative count means up to the end. A count that is too large is cut by substr: on "abcdef",
  // mid(4, 10) gives "ef".
  if (count < 0)
    return OdString(m_str.substr(static_cast<size_t>(start)));
  return OdString(m_str.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

OdString OdString::left(int count) const { return count <= 0 ? OdString() : mid(0, count); }

OdString OdString::right(int count) const {
  if (count <= 0)
    return OdString();
  if (count >= getLength())
    return *this;
  // On "abcdef", right(2) becomes mid(4), which gives "ef".
  return mid(getLength() - count);
}

int OdString::find(OdChar ch) const { return find(ch, 0); }

int OdString::find(OdChar ch, int start) const {
  if (start < 0)
    start = 0;
  const size_t pos = m_str.find(ch, static_cast<size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::find(const OdString& sub, int start) const {
  if (start < 0)
    start = 0;
  // A start equal to the length is let through, so an empty sub is found there.
  if (start > getLength())
    return -1;
  const size_t pos = m_str.find(sub.m_str, static_cast<size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::reverseFind(OdChar ch) const {
  const size_t pos = m_str.rfind(ch);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

OdString& OdString::trimLeft() {
  size_t i = 0;
  // What counts as white space follows the process's locale; the overload with a character
  // compares exactly.
  while (i < m_str.size() && std::iswspace(static_cast<wint_t>(m_str[i])))
    ++i;
  m_str.erase(0, i);
  return *this;
}

OdString& OdString::trimRight() {
  size_t n = m_str.size();
  while (n > 0 && std::iswspace(static_cast<wint_t>(m_str[n - 1])))
    --n;
  m_str.erase(n);
  return *this;
}

OdString& OdString::trimLeft(OdChar ch) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch)
    ++i;
  m_str.erase(0, i);
  return *this;
}

OdString& OdString::trimRight(OdChar ch) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == ch)
    --n;
  m_str.erase(n);
  return *this;
}

int OdString::replace(OdChar oldChar, OdChar newChar) {
  int count = 0;
  for (wchar_t& c : m_str) {
    if (c == oldChar) {
      c = newChar;
      ++count;
    }
  }
  return count;
}

int OdString::replace(const OdString& oldText, const OdString& newText) {
  // An empty text matches everywhere, so the loop below would never end.
  if (oldText.isEmpty())
    return 0;
  int count = 0;
  size_t pos = 0;
  while ((pos = m_str.find(oldText.m_str, pos)) != std::wstring::npos) {
    m_str.replace(pos, oldText.m_str.size(), newText.m_str);
    // Steps over the inserted text so that it is not searched again. Replacing "a" by "aa" in
    // "aba" gives "aaba", goes on at 2, then gives "aabaa" with a count of 2.
    pos += newText.m_str.size();
    ++count;
  }
  return count;
}

int OdString::remove(OdChar ch) {
  const size_t before = m_str.size();
  // std::remove just moves the kept characters forward; erase cuts the leftover tail, and the drop
  // in length is the number removed.
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}

OdString& OdString::insert(int index, const OdString& text) {
  // A negative index inserts at the front, one past the end appends.
  index = std::max(0, std::min(index, getLength()));
  m_str.insert(static_cast<size_t>(index), text.m_str);
  return *this;
}

OdString& OdString::format(const OdChar* fmt, ...) {
  // The result is built apart from m_str, so the string's own text may be among the arguments.
  std::vector<wchar_t> buf(256);
  for (;;) {
    va_list args;
    // Restarted for each try, because vswprintf uses up the argument list.
    va_start(args, fmt);
    const int n = std::vswprintf(buf.data(), buf.size(), fmt ? fmt : L"", args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
      m_str.assign(buf.data(), static_cast<size_t>(n));
      return *this;
    }
    // vswprintf answers a negative number both for a full buffer and for a real error, without the
    // size needed, so the buffer grows fourfold (256, 1024, 4096 and so on) until this limit ends
    // the tries with an empty string.
    if (buf.size() > (1u << 24)) {
      m_str.clear();
      return *this;
    }
    buf.resize(buf.size() * 4);
  }
}

OdString& OdString::operator+=(const OdChar* other) {
  if (other)
    m_str += other;
  return *this;
}

std::string OdString::toUtf8() const {
  std::string out;
  out.reserve(m_str.size());
  for (wchar_t wc : m_str) {
    // The size of the code chooses one to four bytes; the lead byte takes the top bits and each
    // further byte six more. 0x20AC falls in the three-byte range and gives E2 82 AC.
    const unsigned int c = static_cast<unsigned int>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

OdString operator+(const OdString& a, const OdString& b) {
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdString& a, const OdChar* b) {
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdChar* a, const OdString& b) {
  // A null a becomes an empty string here, so the result is then just b.
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdString& a, OdChar b) {
  OdString r(a);
  r += b;
  return r;
}
