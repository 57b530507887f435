// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/pulse_properties.h"

#include <cstdint>

#include "files/pulse_file.h"
#include "fuzz/same_table.h"
#include "signal/entry_rules.h"
#include "signal/plausibility.h"

namespace {

// Whether text is well-formed UTF-8 (no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF).
bool Is_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // ASCII bytes below 0x80 stand alone. Any other byte must be a lead byte, whose form fixes
        // how many continuation bytes follow.
        const auto lead = static_cast<unsigned char>(text[i]);
        int more = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Each lead form also sets least, the smallest code that form may carry. A stray
        // continuation byte (10xxxxxx) or a byte F8..FF matches no form and is refused.
        if ((lead & 0xE0) == 0xC0) {
            more = 1, code = lead & 0x1Fu, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, code = lead & 0x0Fu, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, code = lead & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more, which must be below size. For example, with
        // size 2, i 0 and more 2, 2 >= 2 refuses the cut-off sequence.
        if (i + static_cast<std::size_t>(more) >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // code < least catches overlong forms: C0 80 gives 0, below 0x80. The surrogates
        // D800..DFFF and anything above 10FFFF are refused too.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

std::string Check_pulse_text(std::string_view bytes)
{
    const std::string name(pulse_fuzz_name);
    const PulseReading reading = Read_pulse_text(bytes, name);
    if (!reading.ok) {
        // The name holds letters beyond ASCII, so this prefix test also checks that the name is
        // copied into the message byte for byte.
        if (reading.message.rfind("Die Datei \"" + name + "\"", 0) != 0) return "a refusal does not name the file";
        // The message must stay valid UTF-8 even when the input bytes are not, so raw file bytes
        // must not reach it unchanged.
        if (!Is_utf8(reading.message)) return "a refusal is no valid UTF-8";
        return {};
    }
    const SupportTable& table = reading.table;
    if (table.nstuetz < count_min || table.nstuetz > count_max) return "an accepted table has a count out of range";
    for (int i = 1; i <= table.nstuetz; ++i) {
        if (!(table.t[i] >= value_min && table.t[i] <= value_max && table.u[i] >= value_min &&
              table.u[i] <= value_max))
            return "an accepted table holds a value out of range";
    }
    // Slots from nstuetz + 1 up to max_points must be zero in t, u and t_calc alike, as
    // PulseReading promises.
    for (int i = table.nstuetz + 1; i <= max_points; ++i) {
        if (table.t[i] != 0 || table.u[i] != 0 || table.t_calc[i] != 0) return "an accepted table holds a point above its count";
    }
    if (Check_plausibility(table).fault != PlausibilityFault::none) return "an accepted table is not plausible";
    SupportTable derived = table;
    Derive_t_calc(derived);
    if (!Same_table(derived, table)) return "the computing times of an accepted table are not derived";

    // The text is written without a function comment, and reading it back must give the very same
    // table. A refusal of it fails too.
    const PulseReading again = Read_pulse_text(Pulse_file_text(table, std::nullopt), name);
    if (!again.ok || !Same_table(again.table, table)) return "the written text of an accepted table does not read back to it";
    return {};
}
