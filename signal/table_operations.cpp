// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/table_operations.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "signal/plausibility.h"

namespace {

// An exact decimal number: (negative ? -1 : 1) * digits * 10^exponent. digits has no leading
// and no trailing zeros; zero is the empty digit string.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Power of ten of the last digit: -0.125 is digits 125, exponent -3, negative.
    long exponent = 0;
};

// Zero of any digit string becomes the default Decimal, so zero is never negative. Trailing zeros
// move into the exponent: digits 01200 with exponent -4 become 12 with exponent -2, both 0.12.
void Normalise(Decimal& d)
{
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = Decimal{};
        return;
    }
    d.digits.erase(0, first);
    const std::size_t last = d.digits.find_last_not_of('0');
    d.exponent += static_cast<long>(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

// The decimal an extended value was typed as: its shortest text "d.ddde+XX".
Decimal Decimal_of(long double x)
{
    // The exponent is the text's exponent minus the digits after the point: "-1.25e-01" gives
    // digits 125 and exponent -1 - 2 = -3, that is -0.125.
    const std::string text = Format_shortest(x);
    Decimal d;
    std::size_t p = 0;
    if (text[p] == '-') {
        d.negative = true;
        ++p;
    }
    const std::size_t e = text.find('e');
    long fraction_digits = 0;
    // The point is skipped; only the digits before 'e' are gathered.
    for (; p < e; ++p) {
        if (text[p] == '.') {
            fraction_digits = static_cast<long>(e - p - 1);
            continue;
        }
        d.digits += text[p];
    }
    d.exponent = std::stol(text.substr(e + 1)) - fraction_digits;
    Normalise(d);
    return d;
}

// a + b for digit strings of natural numbers (same length, most significant first).
std::string Add_naturals(const std::string& a, const std::string& b)
{
    // Digits are added from the least significant end; a carry out of the top gives one extra
    // leading digit, e.g. 95 + 07 = 102.
    std::string sum(a.size(), '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    return carry != 0 ? "1" + sum : sum;
}

// a - b for digit strings of the same length with a >= b.
std::string Subtract_naturals(const std::string& a, const std::string& b)
{
    // Each borrow lends 10 to the current digit; with a >= b no borrow is left at the top, e.g.
    // 100 - 025 = 075, whose leading zero Normalise removes.
    std::string difference(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = static_cast<char>('0' + d + 10 * borrow);
    }
    return difference;
}

Decimal Add(const Decimal& a, const Decimal& b)
{
    // Zero is the empty digit string and adds nothing.
    if (a.digits.empty()) return b;
    if (b.digits.empty()) return a;
    // Both as integers of the smaller exponent, padded to one length.
    const long exponent = std::min(a.exponent, b.exponent);
    // Both digit strings are brought to the smaller exponent by appending zeros, then left-padded
    // to one width: 0.25 + (-1) aligns 025 with 100.
    std::string x = a.digits + std::string(static_cast<std::size_t>(a.exponent - exponent), '0');
    std::string y = b.digits + std::string(static_cast<std::size_t>(b.exponent - exponent), '0');
    const std::size_t width = std::max(x.size(), y.size());
    x.insert(0, width - x.size(), '0');
    y.insert(0, width - y.size(), '0');
    Decimal sum;
    sum.exponent = exponent;
    if (a.negative == b.negative) {
        sum.negative = a.negative;
        sum.digits = Add_naturals(x, y);
    } else if (x >= y) {
        sum.negative = a.negative;
        sum.digits = Subtract_naturals(x, y);
    } else {
        sum.negative = b.negative;
        sum.digits = Subtract_naturals(y, x);
    }
    Normalise(sum);
    return sum;
}

Decimal Multiply(const Decimal& a, const Decimal& b)
{
    if (a.digits.empty() || b.digits.empty()) return {};
    // Digit i of a times digit j of b goes to position i + j + 1, leaving position 0 for the final
    // carry; a product of m and n digits fits in m + n digits.
    std::vector<int> product(a.digits.size() + b.digits.size(), 0);
    for (std::size_t i = a.digits.size(); i-- > 0;) {
        for (std::size_t j = b.digits.size(); j-- > 0;) {
            product[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
        }
    }
    // Carries run from the least significant position up to position 1, after which each position
    // holds one digit. Example: 25e-2 times 2 gives 0, 4, 10, then 0, 5, 0, normalised to 5e-1.
    for (std::size_t k = product.size(); k-- > 1;) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    Decimal result;
    result.negative = a.negative != b.negative;
    for (const int d : product) result.digits += static_cast<char>('0' + d);
    result.exponent = a.exponent + b.exponent;
    Normalise(result);
    return result;
}

Decimal Negated(Decimal d)
{
    // Zero keeps its positive sign.
    if (!d.digits.empty()) d.negative = !d.negative;
    return d;
}

// A text the value edits read as d exactly: "-125e-3"; zero is "0".
std::string Entry_text(const Decimal& d)
{
    if (d.digits.empty()) return "0";
    return (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
}

// d as a person writes it: "1.2", "-0.05", "300"; in the form "1.25e+40" when that would run
// past 30 digits.
std::string Plain_text(const Decimal& d)
{
    if (d.digits.empty()) return "0";
    const std::string sign = d.negative ? "-" : "";
    const long length = static_cast<long>(d.digits.size());
    // Up to 30 digits an integer is written out: 3e2 gives "300".
    if (d.exponent >= 0 && length + d.exponent <= 30) {
        return sign + d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    }
    if (d.exponent < 0 && -d.exponent <= 30) {
        // Example: 12e-1 has one whole digit and gives "1.2"; -5e-2 has whole = -1 and gives
        // "-0.05".
        const long whole = length + d.exponent;  // digits before the point
        if (whole > 0) {
            return sign + d.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
                   d.digits.substr(static_cast<std::size_t>(whole));
        }
        return sign + "0." + std::string(static_cast<std::size_t>(-whole), '0') + d.digits;
    }
    // Otherwise in exponent form: 125e38 has power 38 + 3 - 1 = 40 and gives "1.25e+40".
    const long power = d.exponent + length - 1;
    std::string mantissa = d.digits.substr(0, 1);
    if (length > 1) mantissa += "." + d.digits.substr(1);
    return sign + mantissa + "e" + (power < 0 ? "-" : "+") + std::to_string(std::labs(power));
}

// Shows an extended value through the decimal it was typed as, not through its binary digits.
std::string Plain_text(long double x) { return Plain_text(Decimal_of(x)); }

// "dem Verschieben um 0.5 s": what was done, for the messages.
std::string What_was_done(const TableOperation& op)
{
    // Factors below 1 are named a compression, the others a stretch, so a = 1 counts as a stretch.
    switch (op.kind) {
    case TableOperationKind::shift:
        return "dem Verschieben um " + Plain_text(op.amount) + " s";
    case TableOperationKind::stretch:
        return std::string(op.amount < 1 ? "dem Stauchen" : "dem Dehnen") + " mit dem Faktor " +
               Plain_text(op.amount);
    case TableOperationKind::mirror:
        return "dem Spiegeln";
    case TableOperationKind::gain:
        return "dem Skalieren der Spannung mit dem Faktor " + Plain_text(op.amount);
    }
    // Reached only for a value outside the named kinds.
    return {};
}

}  // namespace

std::string Operation_done_text(const TableOperation& op)
{
    // Same choice of words as What_was_done: a stretch factor below 1 is "Gestaucht".
    switch (op.kind) {
    case TableOperationKind::shift:
        return "Verschoben um \u03c4 = " + Plain_text(op.amount) + " s";
    case TableOperationKind::stretch:
        return std::string(op.amount < 1 ? "Gestaucht" : "Gedehnt") + " mit a = " + Plain_text(op.amount);
    case TableOperationKind::mirror:
        return "Gespiegelt (t \u2192 \u2212t)";
    case TableOperationKind::gain:
        return "Spannung skaliert mit c = " + Plain_text(op.amount);
    }
    return {};
}

std::optional<std::string> Apply_operation(SupportTable& table, const TableOperation& op)
{
    // Works on a copy, so table is replaced only after every value and the plausibility check have
    // passed; a refusal leaves it as it was.
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    assert(std::isfinite(op.amount));
    assert(op.kind != TableOperationKind::stretch || op.amount > 0);
    assert(op.kind != TableOperationKind::gain || op.amount != 0);

    SupportTable result = table;
    // The amount and each old value are taken as the decimals they were typed as, so the results
    // are exact decimals: shifting 0.1 by 0.2 gives digits 3 with exponent -1.
    const Decimal amount = Decimal_of(op.amount);
    // Shift, stretch and mirror change times only; gain changes voltages only.
    const bool on_times = op.kind != TableOperationKind::gain;
    for (int i = 1; i <= n; ++i) {
        // The row that lands at i: mirroring reverses the rows.
        const int from = op.kind == TableOperationKind::mirror ? n + 1 - i : i;
        // With n = 3 and a mirror, row 1 takes row 3 negated, row 2 its own negation, row 3 row 1
        // negated.
        const Decimal old = Decimal_of(on_times ? table.t[from] : table.u[from]);
        Decimal exact;
        switch (op.kind) {
        case TableOperationKind::shift: exact = Add(old, amount); break;
        case TableOperationKind::stretch:
        case TableOperationKind::gain: exact = Multiply(old, amount); break;
        case TableOperationKind::mirror: exact = Negated(old); break;
        }
        // The exact result goes through the same judge as a typed value, which gives both the
        // stored extended value and the range check.
        const ValueEntry entry = Judge_value_text(Entry_text(exact));
        if (!entry.ok) {
            const std::string name = on_times ? "t" : "u";
            std::string message = "Nach " + What_was_done(op);
            message += " l\u00e4ge   " + name + " " + std::to_string(i) + " = " + Plain_text(exact);
            message += on_times ? " s" : " V";
            message += "   au\u00dferhalb des zul\u00e4ssigen Wertebereiches!\r" + std::string(23, ' ');
            message += std::string(value_min_text) + " <= " + name + " <= " + std::string(value_max_text);
            return message;
        }
        if (on_times) {
            result.t[i] = entry.value;
            // A mirrored row carries its voltage along with its time; for shift and stretch the
            // voltages stay as copied from table.
            if (op.kind == TableOperationKind::mirror) result.u[i] = table.u[from];
        } else {
            result.u[i] = entry.value;
        }
    }
    // The new table is checked as a whole; a refusal wraps the check's message in one that names
    // the operation.
    const Plausibility check = Check_plausibility(result);
    if (check.fault != PlausibilityFault::none) {
        return "Nach " + What_was_done(op) + " w\u00e4re der Impuls nicht zul\u00e4ssig:\r\r" +
               check.message;
    }
    // t_calc is derived from the new times before the copy replaces table.
    Derive_t_calc(result);
    table = result;
    return std::nullopt;
}

AmountEntry Judge_amount_text(TableOperationKind kind, std::string_view text)
{
    // The number is judged first, so its grammar and range errors come before the kind's own
    // limit.
    const ValueEntry v = Judge_number_text(text);
    if (!v.ok) return {false, 0.0L, v.message};
    // The copy with commas turned into points serves only the message text.
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    // !(v.value > 0) refuses zero and negative factors.
    if (kind == TableOperationKind::stretch && !(v.value > 0)) {
        return {false, 0.0L, Out_of_range_message(s, "Zahl > 0")};
    }
    if (kind == TableOperationKind::gain && v.value == 0) {
        return {false, 0.0L, Out_of_range_message(s, "Zahl ungleich 0")};
    }
    return {true, v.value, {}};
}
