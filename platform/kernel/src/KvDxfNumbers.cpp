#include "KvDxfNumbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <sstream>

namespace KvDxf
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A plain decimal number that is the whole value: an optional minus, digits with an
// optional point, and an optional exponent. True, and v its nearest double, when the value
// is one and within range; false for anything else, which the callers read their own way.
// Digits that fit a double exactly with a power of ten that is one too (at most 15 digits,
// a power of at most 22) take one division of two exact numbers, rounded once: the nearest
// double, as from_chars gives it. Other plain numbers go to from_chars.
bool plainReal(std::string_view s, double& v)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const size_t n = s.size();
    const bool negative = n > 0 && s[0] == '-';
    if (negative)
        ++i;
    std::uint64_t mantissa = 0;
    int significant = 0, scale = 0;
    size_t digits = 0;
    for (; i < n && isDigit(s[i]); ++i, ++digits)
    {
        if (mantissa != 0 || s[i] != '0')
            ++significant;
        if (significant <= 15)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
    }
    if (i < n && s[i] == '.')
    {
        for (++i; i < n && isDigit(s[i]); ++i, ++digits)
        {
            if (mantissa != 0 || s[i] != '0')
                ++significant;
            if (significant <= 15)
            {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
                --scale;
            }
        }
    }
    if (digits == 0)
        return false;
    if (i == n && significant <= 15 && scale >= -22)
    {
        const double m = static_cast<double>(mantissa);
        v = scale == 0 ? m : m / kPowers[-scale];
        if (negative)
            v = -v;
        return true;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < n && isDigit(s[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != n)
        return false;
    const auto result = std::from_chars(s.data(), s.data() + n, v);
    return result.ec == std::errc() && result.ptr == s.data() + n;
}

locale_t cLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
} // namespace

long cLong(std::string_view s)
{
    // Plain numbers directly; anything else (blanks, a plus, very long) through strtol.
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        i = 1;
    const size_t first = i;
    long long v = 0;
    while (i < s.size() && isDigit(s[i]) && i - first < 18)
        v = v * 10 + (s[i++] - '0');
    if (i > first && (i == s.size() || !isDigit(s[i])))
        return static_cast<long>(negative ? -v : v);
    if (i == first && (i == s.size() || (s[i] != ' ' && s[i] != '+' && (s[i] < '\t' || s[i] > '\r'))))
        return 0;
    const std::string copy(s);
    return std::strtol(copy.c_str(), nullptr, 10);
}

double dxflibReal(std::string_view s)
{
    double plain = 0.0;
    if (plainReal(s, plain))
        return plain;
    std::string copy(s);
    std::replace(copy.begin(), copy.end(), ',', '.');
    std::istringstream in(copy);
    double v = 0.0;
    in >> v;
    return v;
}

double cReal(std::string_view value)
{
    double plain = 0.0;
    if (plainReal(value, plain))
        return plain;
    // strtod reads up to a NUL: short values from a copy on the stack.
    char small[64];
    std::string large;
    const char* text = small;
    if (value.size() < sizeof(small))
    {
        std::memcpy(small, value.data(), value.size());
        small[value.size()] = '\0';
    }
    else
    {
        large.assign(value.data(), value.size());
        text = large.c_str();
    }
    const locale_t c = cLocale();
    return c ? ::strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}
} // namespace KvDxf
