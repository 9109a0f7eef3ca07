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

// Whether the value is one plain decimal number and nothing else: an optional minus, digits
// with an optional point, and an optional exponent.
bool isPlainReal(std::string_view s)
{
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < n && isDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == '.')
    {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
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
    return i == n;
}

// A plain decimal number whose digits fit a double exactly and whose power of ten is one
// too (at most 15 digits, a power of at most 22 either way): one multiplication or division
// of two exact numbers, rounded once, is the nearest double, as from_chars gives it. False
// for anything else.
bool exactDecimal(std::string_view s, double& v)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const size_t n = s.size();
    const bool negative = n > 0 && s[0] == '-';
    if (negative)
        ++i;
    std::uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    bool any = false;
    while (i < n && isDigit(s[i]))
    {
        any = true;
        if (mantissa != 0 || s[i] != '0')
            ++digits;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i++] - '0');
        if (digits > 15)
            return false;
    }
    if (i < n && s[i] == '.')
    {
        ++i;
        while (i < n && isDigit(s[i]))
        {
            any = true;
            if (mantissa != 0 || s[i] != '0')
                ++digits;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i++] - '0');
            --scale;
            if (digits > 15)
                return false;
        }
    }
    if (!any || i != n) // an exponent, or anything else, is read the long way
        return false;
    if (scale < -22)
        return false;
    const double m = static_cast<double>(mantissa);
    v = scale == 0 ? m : m / kPowers[-scale];
    if (negative)
        v = -v;
    return true;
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
    double exact = 0.0;
    if (exactDecimal(s, exact))
        return exact;
    if (isPlainReal(s))
    {
        double v = 0.0;
        const auto result = std::from_chars(s.data(), s.data() + s.size(), v);
        if (result.ec == std::errc() && result.ptr == s.data() + s.size())
            return v;
    }
    std::string copy(s);
    std::replace(copy.begin(), copy.end(), ',', '.');
    std::istringstream in(copy);
    double v = 0.0;
    in >> v;
    return v;
}

double cReal(std::string_view value)
{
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
