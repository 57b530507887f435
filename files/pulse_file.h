// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse files (*.puls): the support-point table as plain text, read with the entry panel's rules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/atomic_write.h"
#include "signal/support_table.h"

// The format, version 1, UTF-8 text:
//   # MIRAFELD-Puls 1          first line: the format's name and version (the MIME magic)
//   # any comment              lines whose first non-blank character is "#" are ignored,
//                              and so are blank lines
//   -1.00000  +0.000           one support point per line: the time in s and the voltage in V,
//                              separated by blanks or tabs, each as a value edit accepts it
//                              (point or comma; -1 ... +1); 2 to 20 points in all
// Line ends are LF or CR LF; a byte order mark before the first line is passed over. The table
// must pass the plausibility check of "Rechnen".

// The first line of a pulse file.
inline constexpr std::string_view pulse_file_header = "# MIRAFELD-Puls 1";
// The name ending of pulse files.
inline constexpr std::string_view pulse_file_ending = ".puls";
// Larger files are refused unread: twenty points take well under a kilobyte.
inline constexpr std::size_t pulse_file_max_bytes = std::size_t{64} * 1024;

// The name of predefined function k's example file (k = 0..14): "01_Ger_Rechteck_dt_2_s.puls"
// for "1 : Ger. Rechteck : dt = 2 s ", the item's words joined by underscores, without ":" and
// "=", the number two digits wide, ASCII only.
std::string Example_file_name(int k);

// The text of a pulse file holding points 1..nstuetz of table: the header, a comment naming
// predefined function k (0..14, the index Load_signal takes) when given, a comment naming the
// columns, then one line "t<tab>u" per point, LF line ends. Each value is written by
// Format_value_exact: as its edit shows it where that is exact, so the file reads back to the
// very same table.
std::string Pulse_file_text(const SupportTable& table, std::optional<int> function);

// A pulse read from a file: the table, or the reason it was refused.
struct PulseReading {
    bool ok = false;
    SupportTable table;   // when ok: points 1..nstuetz, t_calc derived, zero above nstuetz
    std::string message;  // when not ok: the German message ("\r" for line breaks)
};

// Reads the bytes of a pulse file as typing its values into the panel would judge them: the
// header, every value by the edits' rules, the count 2..20, then the plausibility check. A
// refusal names the file as name and the line at fault.
PulseReading Read_pulse_text(std::string_view bytes, const std::string& name);

// Reads the pulse file at path (links followed), named in messages as path. Refuses what is no
// regular file (a directory, a device, a pipe: never waits on one), a file larger than
// pulse_file_max_bytes, and a file that cannot be read, with the system's reason.
PulseReading Read_pulse_file(const std::string& path);

// Writes Pulse_file_text of table to path, whole or not at all (files/atomic_write.h). A table
// that Read_pulse_text would refuse is not written: the reason is then the message the
// plausibility check gives for it, as "Rechnen" shows it.
WriteResult Write_pulse_file(const std::string& path, const SupportTable& table,
                             std::optional<int> function);
