// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/pulse_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "files/system_errors.h"
#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "signal/plausibility.h"

namespace {

// Quoted texts longer than this are cut in messages, so that a box stays readable.
constexpr std::size_t quote_max = 40;

std::string Quoted_name(const std::string& name) { return "Die Datei \"" + name + "\""; }

// A refusal carries ok false, an empty table and the message.
PulseReading Refusal(std::string message) { return {false, {}, std::move(message)}; }

// The carriage return separates the file and line from the message, as in the other refusals here.
PulseReading Refusal_at(const std::string& name, int line, const std::string& message)
{
    return Refusal(Quoted_name(name) + ", Zeile " + std::to_string(line) + ":\r" + message);
}

// text cut to quote_max bytes at a character boundary, with an ellipsis, when it is longer.
std::string Shortened(std::string_view text)
{
    // Example: a 41-byte text whose byte 40 is the second byte of "ä" backs end to 39, so 39 bytes
    // are kept and the ellipsis follows.
    if (text.size() <= quote_max) return std::string(text);
    std::size_t end = quote_max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "\u2026";
}

// The length of the UTF-8 character starting at s[p], or 0 when the bytes there are none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8_length(std::string_view s, std::size_t p)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(p);
    // A byte below 0x80 is one ASCII character.
    if (b < 0x80) return 1;
    std::size_t n;
    std::uint32_t code;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; lead bytes
    // above 0xF4 would give code points beyond U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, code = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, code = b & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of s is refused before any byte past the end is read.
    if (p + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        // Each following byte must be a continuation byte (10xxxxxx); its six low bits are shifted
        // into code.
        if ((byte(p + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(p + i) & 0x3Fu);
    }
    // Example: E0 80 80 decodes to 0, below 0x800, so it is refused as an overlong form of a
    // shorter character.
    if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000)) return 0;  // overlong
    if (code >= 0xD800 && code <= 0xDFFF) return 0;                        // surrogate
    if (code > 0x10FFFF) return 0;
    return n;
}

// Why line is no text line ("" when it is one): bytes that are not UTF-8, or a control
// character other than the tab.
std::string Text_fault(std::string_view line)
{
    for (std::size_t p = 0; p < line.size();) {
        const std::size_t n = Utf8_length(line, p);
        if (n == 0) return "Die Zeile ist kein UTF-8-Text.";
        const auto c = static_cast<unsigned char>(line[p]);
        // Only one-byte characters can be control characters here. A NUL gives "Steuerzeichen 0",
        // and a carriage return inside a line gives 13, since Lines removes only a CR directly
        // before LF or at the very end.
        if (n == 1 && ((c < 0x20 && c != '\t') || c == 0x7F)) {
            return "Die Zeile enth\u00e4lt das Steuerzeichen " + std::to_string(c) +
                   " und ist damit kein Text.";
        }
        p += n;
    }
    return {};
}

bool Is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Without_trailing_blanks(std::string_view s)
{
    while (!s.empty() && Is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && Is_blank(s.front())) s.remove_prefix(1);
    return Without_trailing_blanks(s);
}

// Runs of spaces and tabs count as one separator; leading and trailing blanks produce no empty
// fields.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && Is_blank(line[p])) ++p;
        const std::size_t start = p;
        while (p < line.size() && !Is_blank(line[p])) ++p;
        if (p > start) fields.push_back(line.substr(start, p - start));
    }
    return fields;
}

// The lines of bytes without their LF or CR LF ends; a last line without an end counts.
std::vector<std::string_view> Lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    // Empty bytes give no lines. "a\n" gives the single line "a", and "a\n\n" gives "a" and "".
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// The entry panel's judgement of a value text, with an overlong text cut in its message.
ValueEntry Judge_field(std::string_view field)
{
    ValueEntry entry = Judge_value_text(field);
    // The value judge's message is searched for the field with its commas turned into points. When
    // that text is found and is longer than quote_max, it is shortened there; otherwise the
    // message stays as it is.
    if (!entry.ok && field.size() > quote_max) {
        std::string as_judged(field);
        for (char& c : as_judged) {
            if (c == ',') c = '.';
        }
        const std::size_t at = entry.message.find(as_judged);
        if (at != std::string::npos) entry.message.replace(at, as_judged.size(), Shortened(as_judged));
    }
    return entry;
}

// One accepted point together with its file line, so that later count and plausibility refusals
// can name the line.
struct FilePoint {
    long double t;
    long double u;
    int line;
};

// The count as the count edit judges it, at the line where it goes wrong.
PulseReading Count_refusal(const std::string& name, int line, int count, const std::string& what)
{
    // The count is judged as text by the count edit's own rule, so the message matches the entry
    // panel. The assertion requires that the count passed is one that rule refuses.
    const CountEntry entry = Judge_count_text(std::to_string(count));
    assert(!entry.ok);
    return Refusal(Quoted_name(name) + ", Zeile " + std::to_string(line) + ": " + what + "\r" +
                   entry.message);
}

}  // namespace

std::string Example_file_name(int k)
{
    // Numbers are one-based and padded to two digits: k = 0 gives "01", and k = 9 gives "10".
    std::string name = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
    const std::string_view item = Predefined_item_text(k);
    // The item's first word is skipped. Each later word, except ":" and "=", is appended after
    // "_", without a trailing point and with "²" (two bytes) turned into "2".
    std::size_t p = item.find(' ');
    while (p < item.size()) {
        while (p < item.size() && item[p] == ' ') ++p;
        const std::size_t end = std::min(item.find(' ', p), item.size());
        std::string word(item.substr(p, end - p));
        p = end;
        if (word.empty() || word == ":" || word == "=") continue;
        if (word.back() == '.') word.pop_back();
        for (std::size_t at; (at = word.find("\u00b2")) != std::string::npos;) word.replace(at, 2, "2");
        name += "_" + word;
    }
    return name + std::string(pulse_file_ending);
}

std::string Pulse_file_text(const SupportTable& table, std::optional<int> function)
{
    assert(table.nstuetz >= 0 && table.nstuetz <= max_points);
    // The header line, an optional "# Zeitfunktion" comment, a column line, then one tab-separated
    // line per point from 1 to nstuetz. Comment lines start with '#' and are skipped by
    // Read_pulse_text.
    std::string text(pulse_file_header);
    text += '\n';
    if (function) {
        std::string item(Predefined_item_text(*function));
        while (!item.empty() && item.back() == ' ') item.pop_back();
        text += "# Zeitfunktion " + item + '\n';
    }
    text += "# t/s\tu/V\n";
    for (int i = 1; i <= table.nstuetz; ++i) {
        text += Format_value_exact(table.t[i]) + '\t' + Format_value_exact(table.u[i]) + '\n';
    }
    return text;
}

PulseReading Read_pulse_text(std::string_view bytes, const std::string& name)
{
    if (bytes.empty()) return Refusal(Quoted_name(name) + " ist leer.");
    // The size limit is checked before any parsing, so an oversized file is refused without being
    // split into lines.
    if (bytes.size() > pulse_file_max_bytes) {
        return Refusal(Quoted_name(name) + " ist zu gro\u00df f\u00fcr eine Pulsdatei (mehr als " +
                       std::to_string(pulse_file_max_bytes / 1024) + " KiB).");
    }
    const std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark is dropped before the header is compared.
    if (bytes.substr(0, byte_order_mark.size()) == byte_order_mark) bytes.remove_prefix(byte_order_mark.size());

    const std::vector<std::string_view> lines = Lines(bytes);
    const std::string_view first = lines.empty() ? std::string_view() : Without_trailing_blanks(lines[0]);
    if (first != pulse_file_header) {
        // The header ended by a carriage return alone: a file with CR line ends, all in one line.
        const std::size_t cr = bytes.find('\r');
        if (cr != std::string_view::npos && cr + 1 < bytes.size() && bytes[cr + 1] != '\n' &&
            Without_trailing_blanks(bytes.substr(0, cr)) == pulse_file_header) {
            return Refusal(Quoted_name(name) +
                           " hat Zeilen, die nur mit CR (Wagenr\u00fccklauf) enden:\r"
                           "gelesen werden Zeilen, die mit LF oder CR LF enden.");
        }
        const std::string_view format_name = pulse_file_header.substr(0, pulse_file_header.rfind(' '));
        // A first line that starts with the format name and a space and is valid text is taken as
        // another version of the format. Anything else is not a pulse file at all.
        if (first.substr(0, format_name.size() + 1) == std::string(format_name) + " " && Text_fault(first).empty()) {
            return Refusal(Quoted_name(name) +
                           " hat eine andere Version des Formats:\r"
                           "ihre erste Zeile lautet \"" +
                           Shortened(first) + "\", gelesen wird \"" +
                           std::string(pulse_file_header) + "\".");
        }
        return Refusal(Quoted_name(name) +
                       " ist keine MIRAFELD-Pulsdatei:\r"
                       "ihre erste Zeile lautet nicht \"" +
                       std::string(pulse_file_header) + "\".");
    }

    std::vector<FilePoint> points;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const int line = static_cast<int>(index) + 1;
        // Every line, comment lines included, must be UTF-8 text without control characters.
        if (const std::string fault = Text_fault(lines[index]); !fault.empty()) {
            return Refusal_at(name, line, fault);
        }
        const std::string_view content = Trimmed(lines[index]);
        if (content.empty() || content.front() == '#') continue;
        // point counts only accepted points, so comment and blank lines do not shift the number in
        // the message.
        const int point = static_cast<int>(points.size()) + 1;
        const std::vector<std::string_view> fields = Fields(content);
        if (fields.size() != 2) {
            return Refusal_at(name, line,
                              "St\u00fctzstelle " + std::to_string(point) + " \"" + Shortened(content) +
                                  "\" hat nicht die Form  t u  (Zeit und Spannung, getrennt durch "
                                  "Leerzeichen oder Tabulator).");
        }
        // t is judged before u, so the first faulty field on the line is the one reported.
        const ValueEntry t = Judge_field(fields[0]);
        if (!t.ok) return Refusal_at(name, line, t.message);
        const ValueEntry u = Judge_field(fields[1]);
        if (!u.ok) return Refusal_at(name, line, u.message);
        points.push_back({t.value, u.value, line});
    }

    const int count = static_cast<int>(points.size());
    if (count > count_max) {
        // points[count_max] is the first point over the limit, so the refusal names its line.
        return Count_refusal(name, points[count_max].line, count_max + 1,
                             "die " + std::to_string(count_max + 1) + ". St\u00fctzstelle");
    }
    if (count < count_min) {
        // Too few points can only be noticed at the end, so the last line is named. A file with
        // only the header gives count 0.
        return Count_refusal(name, static_cast<int>(lines.size()), count,
                             "Ende der Datei nach " + std::to_string(count) +
                                 (count == 1 ? " St\u00fctzstelle" : " St\u00fctzstellen"));
    }

    PulseReading reading{true, {}, {}};
    SupportTable& table = reading.table;
    table.nstuetz = count;
    // The table is one-based: points[0] becomes t[1] and u[1].
    for (int i = 1; i <= count; ++i) {
        table.t[i] = points[static_cast<std::size_t>(i - 1)].t;
        table.u[i] = points[static_cast<std::size_t>(i - 1)].u;
    }
    const Plausibility check = Check_plausibility(table);
    if (check.fault != PlausibilityFault::none) {
        // check.point is one-based in the table and is mapped back to the file line of that point.
        return Refusal_at(name, points[static_cast<std::size_t>(check.point - 1)].line, check.message);
    }
    // The derived values are computed only once the table has passed the plausibility check.
    Derive_t_calc(table);
    return reading;
}

PulseReading Read_pulse_file(const std::string& path)
{
    const auto unreadable = [&](const std::string& why) {
        return Refusal(Quoted_name(path) + " kann nicht gelesen werden: " + why + ".");
    };
    // Not blocking on a pipe that nobody writes: the kind is checked before the first read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // What cannot be opened for reading at all (a socket) is named for what it is.
        struct stat st {};
        // After a failed open, stat is used only to name a file that exists but is no regular
        // file; for a missing file or one that is a regular file, the open error is reported.
        if (error != ENOENT && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return unreadable("sie ist " + File_kind_text(st.st_mode));
        }
        return unreadable(error == ENOENT ? std::string("sie ist nicht vorhanden") : System_error_text(error));
    }
    std::string bytes;
    std::string why;
    struct stat st {};
    // The kind is judged on the descriptor that was opened, not on the path again.
    if (::fstat(fd, &st) != 0) {
        why = System_error_text(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "sie ist " + File_kind_text(st.st_mode);
    } else {
        // One byte more than allowed tells a file that is too large, whatever its size said.
        bytes.resize(pulse_file_max_bytes + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = System_error_text(errno);
                break;
            }
            // A read of 0 is the end of the file; got then holds the bytes read so far.
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    // The descriptor is closed before either outcome, so no path returns with it open.
    if (!why.empty()) return unreadable(why);
    return Read_pulse_text(bytes, path);
}

WriteResult Write_pulse_file(const std::string& path, const SupportTable& table,
                             std::optional<int> function)
{
    assert(table.nstuetz >= 0 && table.nstuetz <= max_points);
    // Each value is formatted exactly as it will be written and judged as reading would judge it.
    // A table whose file could not be read back is therefore refused before anything is written.
    for (int i = 1; i <= table.nstuetz; ++i) {
        for (const long double v : {table.t[i], table.u[i]}) {
            const ValueEntry entry = Judge_value_text(Format_value_exact(v));
            if (!entry.ok) return {false, entry.message};
        }
    }
    // The same plausibility check as in reading, so a written file passes it when read again.
    const Plausibility check = Check_plausibility(table);
    if (check.fault != PlausibilityFault::none) return {false, check.message};
    return Write_file_atomically(path, Pulse_file_text(table, function));
}
