// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/text_properties.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "signal/entry_rules.h"
#include "signal/number_text.h"

namespace {

// Every judge message must start with this prefix, with the echoed input directly after it.
const std::string prefix = "Ihre Eingabe   ";
// This is the ending expected after the echo for a text the grammar refuses; "\r" breaks the
// message into a second line.
const std::string malformed_end = "\renth\u00e4lt unzul\u00e4ssige Zeichen!";
// This is the ending for a value text that is well formed but lies beyond the extended range
// (Parse_value's out_of_range).
const std::string not_a_number_end = "\rist keine zul\u00e4ssige Zahl!";

std::string Range_end(std::string_view low, std::string_view high)
{
    // The ending is built here independently of the judge: three blanks, the sentence, "\r", 23
    // blanks, then the condition. For the count limits the condition is " 2 <= Zahl <= 20".
    return "   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + std::string(23, ' ') +
           std::string(low) + " <= Zahl <= " + std::string(high);
}

bool Ends_with(const std::string& s, const std::string& end)
{
    // The size test comes first so the subtraction cannot wrap around.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The message must be the prefix, the echoed input and the given ending. Short inputs are
// echoed as they are; a long one may be shortened, never lengthened.
std::string Check_message(const std::string& message, const std::string& input,
                          const std::string& end, const char* kind)
{
    // The length test rejects a message whose prefix and ending would overlap; without it the
    // substr length below would underflow.
    if (message.compare(0, prefix.size(), prefix) != 0 || !Ends_with(message, end) ||
        message.size() < prefix.size() + end.size()) {
        return std::string("message is not the documented ") + kind + " message";
    }
    const std::string echo = message.substr(prefix.size(), message.size() - prefix.size() - end.size());
    if (echo == input) return {};
    // An input longer than 40 characters passes with any strictly shorter echo; its content is not
    // compared.
    if (input.size() > 40 && echo.size() < input.size()) return {};
    return std::string("the ") + kind + " message does not echo the input";
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The value grammar read character by character: blanks, sign, digits, point, digits,
// exponent. On success, decimal_order is the position of the first significant digit relative
// to the point (about log10 of the magnitude; huge exponents saturate), or nullopt for zero.
struct ValueForm {
    bool well_formed = false;
    std::optional<long long> decimal_order;
};

ValueForm Read_value_form(std::string_view s)
{
    // The state records which part of the grammar the previous character ended.
    enum State { blanks,
                 sign,
                 integer,
                 fraction,
                 e,
                 e_sign,
                 e_digits };
    State state = blanks;
    bool any = false;  // anything after the blanks
    // Example: "123.4" makes 1 significant at order 0, and 2 and 3 raise it to 2. In "0.005" each
    // fraction zero lowers it, to -3 at the 5.
    long long order = 0;
    bool significant = false;
    long long exponent = 0;
    bool exponent_negative = false;
    for (const char c : s) {
        // Blanks are skipped only before anything else; a later blank reaches the final else and
        // refuses the text.
        if (state == blanks && c == ' ') continue;
        const bool first = !any;
        any = true;
        // A sign is accepted only as the first character after the blanks, so a second sign is
        // refused.
        if (first && (c == '+' || c == '-')) {
            state = sign;
        } else if ((state == blanks || state == sign || state == integer) && Digit(c)) {
            state = integer;
            if (significant) {
                ++order;
            } else if (c != '0') {
                significant = true;
                order = 0;
            }
        } else if ((state == blanks || state == sign || state == integer) && c == '.') {
            // A point may follow the blanks or the sign directly, so ".5" and "." are read. A
            // second point finds the fraction state and is refused.
            state = fraction;
        } else if (state == fraction && Digit(c)) {
            if (!significant) {
                --order;
                if (c != '0') significant = true;
            }
        } else if (state != e && state != e_sign && state != e_digits && (c == 'e' || c == 'E')) {
            state = e;
        } else if (state == e && (c == '+' || c == '-')) {
            state = e_sign;
            exponent_negative = c == '-';
        } else if ((state == e || state == e_sign || state == e_digits) && Digit(c)) {
            state = e_digits;
            // The exponent stops growing once it reaches 1e9, so it cannot overflow. Such
            // exponents are far beyond the extended range anyway.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        } else {
            return {};
        }
    }
    // Empty or all-blank texts are refused, as are texts ending on a sign, an e or an exponent
    // sign ("+", "1e", "1e-").
    if (!any || state == sign || state == e || state == e_sign) return {};
    ValueForm form;
    form.well_formed = true;
    // Example: "12.5e3" has order 1 + 3 = 4. A zero mantissa leaves the order empty whatever the
    // exponent is.
    if (significant) form.decimal_order = order + (exponent_negative ? -exponent : exponent);
    return form;
}

// memcmp tells -0 from +0, which == would not.
bool Same_bits(long double a, long double b)
{
    // The 80-bit format's ten significant bytes (the rest of the object is padding).
    return std::memcmp(&a, &b, 10) == 0;
}

}  // namespace

std::string Check_value_text(std::string_view text)
{
    const ValueText v = Parse_value(text);
    const ValueForm form = Read_value_form(text);
    // out_of_range counts as well formed here; only malformed must match the independent reading.
    if (form.well_formed != (v.status != ValueTextStatus::malformed)) {
        return form.well_formed ? "a text of the value grammar is refused as malformed"
                                : "a text outside the value grammar is read";
    }
    if (v.status == ValueTextStatus::ok) {
        if (!std::isfinite(v.value)) return "an accepted value is not finite";
        // The largest 80-bit extended value is about 1.19e4932, so an order above 4932 cannot be
        // finite.
        if (form.decimal_order && *form.decimal_order > 4932) return "a value beyond the extended range is read";
        // The exact text reads back to the very same value, sign of zero included.
        const ValueText again = Parse_value(Format_exact(v.value));
        if (again.status != ValueTextStatus::ok || !Same_bits(again.value, v.value)) {
            return "Format_exact of an accepted value does not read back to it";
        }
        // The display text of a value the panel accepts reads back to it rounded to 5 decimals.
        if (std::fabs(v.value) <= 1.0L) {
            const ValueText shown = Parse_value(Format_value(v.value));
            // The tolerance is half the fifth decimal plus a sliver. Example: 0.123456 shows as
            // "+0.12346", which is 4e-6 away.
            if (shown.status != ValueTextStatus::ok || std::fabs(shown.value - v.value) > 0.5000001e-5L) {
                return "Format_value of an accepted value does not read back to it";
            }
        }
    } else if (v.status == ValueTextStatus::out_of_range) {
        // out_of_range is allowed only for a nonzero mantissa whose order is at least 4931.
        if (!form.decimal_order || *form.decimal_order < 4931) {
            return "a value within the extended range is called out of range";
        }
    }

    // The judge: commas are points, then grammar, extended range, limits.
    std::string pointed(text);
    // The judge reads commas as points, so the oracle does the same: "0,5" must be accepted as
    // 0.5.
    for (char& c : pointed) {
        if (c == ',') c = '.';
    }
    const ValueText p = Parse_value(pointed);
    const ValueEntry judged = Judge_value_text(text);
    const bool in_limits = p.status == ValueTextStatus::ok && p.value >= -1.0L && p.value <= 1.0L;
    if (judged.ok != in_limits) return "the value judge disagrees with the grammar and limits";
    if (judged.ok) {
        if (!judged.message.empty()) return "an accepted value comes with a message";
        // The comparison is bitwise, so a typed "-0" must come back as negative zero.
        if (!Same_bits(judged.value, p.value)) return "the value judge returns another value";
        return {};
    }
    // p.status picks the expected ending. ok means the text parsed but lies outside -1..1, which
    // is handled after the switch.
    switch (p.status) {
    case ValueTextStatus::malformed:
        // The judge echoes the text with its commas replaced, so pointed is the expected echo.
        return Check_message(judged.message, pointed, malformed_end, "malformed-value");
    case ValueTextStatus::out_of_range:
        return Check_message(judged.message, pointed, not_a_number_end, "not-a-number");
    case ValueTextStatus::ok:
        break;
    }
    return Check_message(judged.message, pointed, Range_end(value_min_text, value_max_text), "value range");
}

namespace {

int Hex_value(char c)
{
    const char* const digits = "0123456789abcdef";
    const char* const upper = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) {
        // Either letter case is accepted; anything else yields -1.
        if (c == digits[d] || c == upper[d]) return d;
    }
    return -1;
}

// The count grammar and its range, read on their own: nullopt when the text is refused.
std::optional<std::int32_t> Read_count(std::string_view s)
{
    std::size_t p = s.find_first_not_of(' ');
    // An empty or all-blank text is refused.
    if (p == std::string_view::npos) return std::nullopt;
    s.remove_prefix(p);
    const bool negative = s.front() == '-';
    if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
    int base = 10;
    // "0x" is tried before "x" and the loop stops at the first match. A plain leading "0" stays
    // decimal.
    for (const std::string_view mark : {"0x", "0X", "$", "x", "X"}) {
        if (s.substr(0, mark.size()) == mark) {
            base = 16;
            s.remove_prefix(mark.size());
            break;
        }
    }
    // A lone sign or mark with nothing after it is refused.
    if (s.empty()) return std::nullopt;
    std::string digits;  // without leading zeros
    for (const char c : s) {
        const int d = base == 16 ? Hex_value(c) : (Digit(c) ? c - '0' : -1);
        if (d < 0) return std::nullopt;
        // Dropping leading zeros lets the limits below count only significant digits, so
        // "$000000FF" has two.
        if (!digits.empty() || c != '0') digits += c;
    }
    if (base == 16) {
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t bits = 0;
        for (const char c : digits) bits = bits * 16 + static_cast<std::uint32_t>(Hex_value(c));
        // Negation wraps as unsigned: "-$1" gives 0xFFFFFFFF, which is -1, and "-$80000000" gives
        // INT32_MIN.
        if (negative) bits = ~bits + 1;
        std::int32_t value;
        // memcpy takes the 32-bit pattern as signed, so "$FFFFFFFF" reads as -1.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Ten digits still fit long long for the range test: "-2147483648" is accepted, "2147483648"
    // is refused.
    if (digits.size() > 10) return std::nullopt;
    long long magnitude = 0;
    for (const char c : digits) magnitude = magnitude * 10 + (c - '0');
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string Check_count_text(std::string_view text)
{
    const CountText c = Parse_count(text);
    const std::optional<std::int32_t> expected = Read_count(text);
    // Acceptance by Parse_count must match the independent reading exactly.
    if (c.ok != expected.has_value()) {
        return expected ? "a count of the grammar is refused" : "a text outside the count grammar is read";
    }
    if (c.ok) {
        if (c.value != *expected) return "a count is read as another number";
        // A count must read back unchanged from its decimal text, hexadecimal input included.
        const CountText again = Parse_count(Format_int(c.value));
        if (!again.ok || again.value != c.value) return "Format_int of a count does not read back to it";
    }

    // The count judge replaces no commas, so the raw text is the expected echo.
    const std::string input(text);
    const CountEntry judged = Judge_count_text(text);
    const bool in_limits = c.ok && c.value >= count_min && c.value <= count_max;
    if (judged.ok != in_limits) return "the count judge disagrees with the grammar and limits";
    if (judged.ok) {
        if (judged.value < count_min || judged.value > count_max) return "an accepted count lies out of range";
        if (judged.value != c.value) return "the count judge returns another count";
        if (!judged.message.empty()) return "an accepted count comes with a message";
        return {};
    }
    // Counts have no not-a-number case: every text refused by the grammar gets the malformed
    // ending.
    if (!c.ok) return Check_message(judged.message, input, malformed_end, "malformed-count");
    return Check_message(judged.message, input, Range_end(count_min_text, count_max_text), "count range");
}
