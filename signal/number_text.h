// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts of the panel, the diagrams and the files, independent of the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// All conversions here use the point as decimal separator whatever the process locale says.

// Display text of a time or voltage: "%.5f" with "+" in front of values >= 0, and "+0.000"
// for zero (0.25 -> "+0.25000", -1 -> "-1.00000").
std::string Format_value(long double x);

// The text of a time or voltage in a pulse file: the edit's text (Format_value) when it reads
// back to x bit for bit (the sign of zero included), else the shortest text in the same style
// that does: more decimals ("-0.6666666667", up to 25), or for tiny values the exponent form
// ("+1e-30"); negative zero is "-0.000". Parse_value reads every such text back to x.
std::string Format_value_exact(long double x);

// Diagram number text "%.3e" with an upper-case E and at least three exponent digits
// (2 -> "2.00E+000", -0.0015 -> "-1.50E-003").
std::string Format_sci(long double x);

// Shortest-safe text of an extended value that reads back to the same value: 21 significant
// digits ("%.20Le", e.g. "-1.99989032786040834561e+00").
std::string Format_exact(long double x);

// The shortest text "d.ddde+XX" ("%.{p}Le", 1 to 21 significant digits) that Parse_value reads
// back to x: the decimal a value was typed as, for every typed text of up to 18 significant
// digits (0.1L -> "1e-01", -0.6666666667L -> "-6.666666667e-01"). x must be finite.
std::string Format_shortest(long double x);

// "%d" of a 32-bit count.
std::string Format_int(std::int32_t n);

enum class ValueTextStatus {
    ok,
    malformed,     // not of the accepted form (including the empty text)
    out_of_range,  // well-formed, but beyond the range of the extended format
};

struct ValueText {
    ValueTextStatus status;
    long double value;  // meaningful only with status ok
};

// Reads a t or u text as typed (commas are the caller's business): optional leading blanks,
// optional sign, a mantissa of digits with at most one point (a mantissa without digits is 0),
// optionally E or e with an optional sign and at least one digit; nothing may follow.
ValueText Parse_value(std::string_view s);

struct CountText {
    bool ok;
    std::int32_t value;  // meaningful only when ok
};

// Reads a count text: optional leading blanks, optional sign, then decimal digits that fit
// 32 bits signed, or a hexadecimal number after "$", "x", "X", "0x" or "0X" of at most
// 32 bits, read as two's complement; nothing may follow.
CountText Parse_count(std::string_view s);
