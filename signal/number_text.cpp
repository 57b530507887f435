// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/number_text.h"

#include <locale.h>

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The "C" locale, created once, for formatting and reading independent of LC_NUMERIC.
locale_t C_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Runs printf-style formatting of one long double under the "C" locale.
std::string Format_c(const char* format, long double x)
{
    const locale_t previous = uselocale(C_locale());
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, x);
    uselocale(previous);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    // "%.5Lf" of a huge value: format again into a buffer of the right size.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    uselocale(C_locale());
    std::snprintf(big.data(), big.size(), format, x);
    uselocale(previous);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

int Hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Format_value(long double x)
{
    if (x == 0.0L) return "+0.000";
    std::string s = Format_c("%.5Lf", x);
    if (x >= 0.0L) s.insert(s.begin(), '+');
    return s;
}

std::string Format_value_exact(long double x)
{
    const auto reads_back = [x](const std::string& text) {
        const ValueText v = Parse_value(text);
        return v.status == ValueTextStatus::ok && v.value == x && std::signbit(v.value) == std::signbit(x);
    };
    if (x == 0.0L) return std::signbit(x) ? "-0.000" : "+0.000";
    if (std::string shown = Format_value(x); reads_back(shown)) return shown;
    // Fixed-point texts beyond 25 decimals are harder to read than the exponent form.
    for (int decimals = 6; decimals <= 25; ++decimals) {
        std::string text = Format_c(("%+." + std::to_string(decimals) + "Lf").c_str(), x);
        if (reads_back(text)) return text;
    }
    // 21 significant digits always identify an extended value.
    for (int digits = 1; digits < 21; ++digits) {
        std::string text = Format_c(("%+." + std::to_string(digits - 1) + "Le").c_str(), x);
        if (reads_back(text)) return text;
    }
    return Format_c("%+.20Le", x);
}

std::string Format_sci(long double x)
{
    // printf writes at least two exponent digits ("2.00e+00"); widen them to three.
    std::string s = Format_c("%.2Le", x);
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;  // inf or nan: never produced by the diagrams
    s[e] = 'E';
    const std::size_t digits = s.size() - (e + 2);
    if (digits < 3) s.insert(e + 2, 3 - digits, '0');
    return s;
}

std::string Format_exact(long double x) { return Format_c("%.20Le", x); }

std::string Format_shortest(long double x)
{
    assert(std::isfinite(x));
    std::string text;
    for (int digits = 1; digits <= 21; ++digits) {
        text = Format_c(("%." + std::to_string(digits - 1) + "Le").c_str(), x);
        const ValueText back = Parse_value(text);
        if (back.status == ValueTextStatus::ok && back.value == x && std::signbit(back.value) == std::signbit(x)) break;
    }
    return text;
}

std::string Format_int(std::int32_t n) { return std::to_string(n); }

ValueText Parse_value(std::string_view s)
{
    const ValueText malformed{ValueTextStatus::malformed, 0.0L};
    std::size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    const std::size_t start = p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    if (p == s.size()) return malformed;  // nothing after the optional sign

    std::size_t mantissa_digits = 0;
    while (p < s.size() && Is_digit(s[p])) ++p, ++mantissa_digits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && Is_digit(s[p])) ++p, ++mantissa_digits;
    }
    if (p < s.size() && (s[p] == 'E' || s[p] == 'e')) {
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
        std::size_t exponent_digits = 0;
        while (p < s.size() && Is_digit(s[p])) ++p, ++exponent_digits;
        if (exponent_digits == 0) return malformed;
    }
    if (p != s.size()) return malformed;

    // A mantissa without digits counts as 0 whatever the exponent says.
    if (mantissa_digits == 0) {
        const bool negative = s[start] == '-';
        return {ValueTextStatus::ok, negative ? -0.0L : 0.0L};
    }
    // The text is now of a form strtold reads completely: convert it under the "C" locale.
    const std::string text(s.substr(start, p - start));
    errno = 0;
    char* end = nullptr;
    const long double v = strtold_l(text.c_str(), &end, C_locale());
    if (end != text.c_str() + text.size()) return malformed;
    if (std::isinf(v)) return {ValueTextStatus::out_of_range, 0.0L};
    return {ValueTextStatus::ok, v};
}

CountText Parse_count(std::string_view s)
{
    const CountText malformed{false, 0};
    std::size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';

    bool hex = false;
    if (p < s.size() && (s[p] == '$' || s[p] == 'x' || s[p] == 'X')) {
        hex = true;
        ++p;
    } else if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
        hex = true;
        p += 2;
    }
    if (p == s.size()) return malformed;

    std::uint64_t magnitude = 0;
    if (hex) {
        for (; p < s.size(); ++p) {
            const int d = Hex_digit(s[p]);
            if (d < 0) return malformed;
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(d);
            if (magnitude > 0xFFFFFFFFu) return malformed;
        }
        // Eight hex digits are a 32-bit two's-complement pattern ($FFFFFFFF is -1).
        const auto bits = static_cast<std::uint32_t>(magnitude);
        auto value = static_cast<std::int32_t>(bits);
        if (negative) value = static_cast<std::int32_t>(0u - bits);
        return {true, value};
    }
    for (; p < s.size(); ++p) {
        if (!Is_digit(s[p])) return malformed;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(s[p] - '0');
        if (magnitude > 2147483648u) return malformed;
    }
    if (!negative && magnitude > 2147483647u) return malformed;
    const auto value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                                : static_cast<std::int32_t>(magnitude);
    return {true, value};
}
