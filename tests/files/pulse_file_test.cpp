// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse files: the same table back bit for bit, and every bad file refused with its message.
#include "files/pulse_file.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "signal/plausibility.h"
#include "tests/file_bytes.h"
#include "tests/random_table.h"
#include "tests/table_of.h"

namespace {

// Compares only the first 10 bytes, the whole value in the 80-bit x87 extended format; any further
// bytes of the long double are padding. Unlike ==, this tells -0.0 from +0.0.
bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The table as a reader must give it: every array entry bit for bit, above the count too.
void Expect_same_table(const SupportTable& got, const SupportTable& want)
{
    // A different count stops here, rather than flooding the loop below with a failure per entry.
    ASSERT_EQ(got.nstuetz, want.nstuetz);
    // The arrays are used from index 1 to max_points; index 0 is not compared.
    for (int i = 1; i <= max_points; ++i) {
        const bool used = i <= want.nstuetz;
        // Unused entries must be +0.0 bit for bit, so a -0.0 or a stale value left there fails.
        EXPECT_TRUE(Same_bits(got.t[i], used ? want.t[i] : 0.0L)) << "t " << i;
        EXPECT_TRUE(Same_bits(got.u[i], used ? want.u[i] : 0.0L)) << "u " << i;
        EXPECT_TRUE(Same_bits(got.t_calc[i], used ? want.t_calc[i] : 0.0L)) << "t_calc " << i;
    }
}

// The exact first line every readable file needs; the bad-file cases below show what other first
// lines give.
const std::string header = "# MIRAFELD-Puls 1\n";

TEST(PulseFileText, AsTheEditsShowTheValues)
{
    SupportTable table;
    // Function index 4 is named "Zeitfunktion 5" in the text, because the comment line counts
    // functions from 1.
    Load_signal(table, 4);
    // Each point is one line, t and u separated by a tab, and always signed. A zero voltage shows
    // as "+0.000"; the other values here have five decimals.
    EXPECT_EQ(Pulse_file_text(table, 4),
              "# MIRAFELD-Puls 1\n"
              "# Zeitfunktion 5 : Ung. Dreieck : dt = 2 s\n"
              "# t/s\tu/V\n"
              "-1.00000\t+0.000\n"
              "-0.50000\t-1.00000\n"
              "+0.50000\t+1.00000\n"
              "+1.00000\t+0.000\n");
    // Item 1's text ends with a blank, which the comment leaves out; the trapezoid's thirds need
    // more digits than the edits show.
    Load_signal(table, 0);
    // The search takes in the next line's "#", so the function's comment line must end right after
    // "dt = 2 s".
    EXPECT_NE(Pulse_file_text(table, 0).find("# Zeitfunktion 1 : Ger. Rechteck : dt = 2 s\n#"), std::string::npos);
    Load_signal(table, 6);
    // Without a function number the same point is still written with ten decimals.
    EXPECT_NE(Pulse_file_text(table, std::nullopt).find("\n-0.6666666667\t-1.00000\n"), std::string::npos);
    EXPECT_EQ(Pulse_file_text(table, std::nullopt).find("Zeitfunktion"), std::string::npos);
}

TEST(PulseFileRoundTrip, PredefinedAndRandomTablesComeBackBitForBit)
{
    // Predefined tables come first, so index i below predefined_count is function i and is written
    // with that number. The random tables after them are written with none.
    std::vector<SupportTable> tables;
    for (unsigned k = 0; k < predefined_count; ++k) {
        Load_signal(tables.emplace_back(), k);
    }
    // A fixed seed gives the same 2000 random tables each run, so a failure can be repeated.
    std::mt19937 rng(16);
    for (int n = 0; n < 2000; ++n) tables.push_back(Random_plausible_table(rng));
    // Values that only the exponent form (a subnormal one too) or the sign of zero tell apart.
    tables.push_back(Table_of({-1, -0.0L, 1e-30L, 1}, {0, 0.5L, -1e-4940L, -0.0L}));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(i);
        // Only predefined tables get a function number, matching how each was loaded.
        const std::optional<int> function =
            i < predefined_count ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
        // Written and read back in memory. "x.puls" is only the name used in messages.
        const PulseReading back = Read_pulse_text(Pulse_file_text(tables[i], function), "x.puls");
        ASSERT_TRUE(back.ok) << back.message;
        Expect_same_table(back.table, tables[i]);
    }
}

TEST(PulseFileRead, WrittenByHand)
{
    // Every hand-written case below must give this one table. The cases differ only in spelling:
    // decimal commas, signs, missing leading zeros, exponents, tabs, CR LF, a byte order mark and
    // comments.
    const SupportTable pulse = Table_of({-0.5L, -0.5L, 0.25L, 1}, {0, 1, 0.001L, 0});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"points and blanks", header + "-0.5 0\n-0.5 1\n0.25 1e-3\n1 0\n"},
        {"commas, tabs, several blanks",
         header + "-0,5\t0\n  -0,50000 \t +1,00000\t\n0,25    0,001\n+1 +0.000\n"},
        {"comments and blank lines anywhere",
         header + "# t u\n\n-0.5 0\n   # Flanke\n-0.5 1\n\t\n0.25 0.001\n#\n1 0\n\n# Ende\n"},
        {"CR LF line ends, header with trailing blanks", "# MIRAFELD-Puls 1  \r\n-.5 0\r\n-.5 1\r\n.25 .001\r\n1 0\r\n"},
        {"byte order mark, no end of the last line", "\xEF\xBB\xBF" + header + "-0.5 0\n-0.5 1\n0.25 0.001\n1 0"},
        {"UTF-8 in comments", header + "# Spannung \u00fcber der Zeit, \u00b5s \u2192 s\n-0.5 0\n-0.5 1\n0.25 0.001\n1 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PulseReading r = Read_pulse_text(c.bytes, "hand.puls");
        ASSERT_TRUE(r.ok) << r.message;
        Expect_same_table(r.table, pulse);
    }
}

TEST(PulseFileRead, BadFilesWithTheirMessages)
{
    std::string twenty_one;
    // Twenty-one ascending times from -1 in steps of 0.1, with voltage 0 at both ends and 0.5
    // between. The file is right in everything but its count, one above the 20 that the messages
    // allow.
    for (int i = 0; i <= 20; ++i) twenty_one += std::to_string(-1 + i * 0.1) + " " + (i == 0 || i == 20 ? "0" : "0.5") + "\n";
    // Messages break lines with \r. range holds the words and the indent that come before the
    // allowed range.
    const std::string range = "   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r                       ";
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "Die Datei \"p.puls\" ist leer."},
        {"no header", "-1 0\n1 0\n",
         "Die Datei \"p.puls\" ist keine MIRAFELD-Pulsdatei:\rihre erste Zeile lautet nicht \"# MIRAFELD-Puls 1\"."},
        {"header not on the first line", "\n" + header + "-1 0\n0 1\n1 0\n",
         "Die Datei \"p.puls\" ist keine MIRAFELD-Pulsdatei:\rihre erste Zeile lautet nicht \"# MIRAFELD-Puls 1\"."},
        {"binary: a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "Die Datei \"p.puls\" ist keine MIRAFELD-Pulsdatei:\rihre erste Zeile lautet nicht \"# MIRAFELD-Puls 1\"."},
        {"another version", "# MIRAFELD-Puls 2\n-1 0\n0 1\n1 0\n",
         "Die Datei \"p.puls\" hat eine andere Version des Formats:\rihre erste Zeile lautet "
         "\"# MIRAFELD-Puls 2\", gelesen wird \"# MIRAFELD-Puls 1\"."},
        {"header only", header,
         "Die Datei \"p.puls\", Zeile 1: Ende der Datei nach 0 St\u00fctzstellen\rIhre Eingabe   0" + range +
             " 2 <= Zahl <= 20"},
        {"one point", header + "# nur einer\n0 0\n\n",
         "Die Datei \"p.puls\", Zeile 4: Ende der Datei nach 1 St\u00fctzstelle\rIhre Eingabe   1" + range +
             " 2 <= Zahl <= 20"},
        {"21 points", header + "\n" + twenty_one,
         "Die Datei \"p.puls\", Zeile 23: die 21. St\u00fctzstelle\rIhre Eingabe   21" + range + " 2 <= Zahl <= 20"},
        {"a bad number", header + "-1 0\n0 l\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rIhre Eingabe   l\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {"a bad number before too many points", header + twenty_one + "1 x\n",
         "Die Datei \"p.puls\", Zeile 23:\rIhre Eingabe   x\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {"a value out of range, with a comma", header + "-1 0\n0 2,5\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rIhre Eingabe   2.5" + range + "-1.000 <= Zahl <= +1.000"},
        {"beyond the extended range", header + "-1 0\n1e5000 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rIhre Eingabe   1e5000\rist keine zul\u00e4ssige Zahl!"},
        {"an overlong value, cut in the message", header + "-1 0\n0 0.5" + std::string(100, '5') + "x\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rIhre Eingabe   0.5" + std::string(37, '5') + "\u2026\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {"one value on a line", header + "-1 0\n0.5\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rSt\u00fctzstelle 2 \"0.5\" hat nicht die Form  t u  (Zeit und "
         "Spannung, getrennt durch Leerzeichen oder Tabulator)."},
        {"three values, a comment after the point", header + "-1 0\n0.5 1 # Spitze\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rSt\u00fctzstelle 2 \"0.5 1 # Spitze\" hat nicht die Form  t u  (Zeit "
         "und Spannung, getrennt durch Leerzeichen oder Tabulator)."},
        {"the --points form", header + "-1:0,0:1,1:0\n",
         "Die Datei \"p.puls\", Zeile 2:\rSt\u00fctzstelle 1 \"-1:0,0:1,1:0\" hat nicht die Form  t u  (Zeit "
         "und Spannung, getrennt durch Leerzeichen oder Tabulator)."},
        {"times backwards", header + "-1 0\n0.5 1\n# Fehler\n0.25 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 5:\rDie Zeiten m\u00fcssen aufsteigend eingegeben werden !\r\rHier ist   "
         "t 2 > t 3\r"},
        {"first voltage not 0", header + "\n-1 0.5\n0 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rDie erste St\u00fctzstelle   m u s s   die Spannung  u 1 = 0 V   haben !\r\r"},
        {"last voltage not 0", header + "-1 0\n0 1\n1 0.5\n# Ende\n",
         "Die Datei \"p.puls\", Zeile 4:\rDie letzte St\u00fctzstelle   m u s s   die Spannung  u 3 = 0 V   haben !\r\r"},
        {"two points at 0 s and 0 V", header + "-1 0\n0 0\n0 0\n1 0\n",
         "Die Datei \"p.puls\", Zeile 4:\rAufeinander folgende St\u00fctzwerte d\u00fcrfen nicht Null sein !\r\r"
         "Hier sind   t 2 = 0 ; u 2 = 0   UND   t 3 = 0 ; u 3 = 0\r"},
        {"identical points", header + "-1 0\n0.5 1\n0.5 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 4:\rSt\u00fctzstellen d\u00fcrfen nicht identisch sein !\r\rHier sind t 2 = t 3  "
         "UND  u 2 = u 3\r"},
        {"not UTF-8: Latin-1 in a comment", header + "-1 0\n# Spannung \xfc"
                                                     "ber der Zeit\n0 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rDie Zeile ist kein UTF-8-Text."},
        {"not UTF-8: an overlong form", header + "-1 0\n0 1\n# \xC0\xAF\n1 0\n",
         "Die Datei \"p.puls\", Zeile 4:\rDie Zeile ist kein UTF-8-Text."},
        {"not UTF-8: a surrogate", header + "# \xED\xA0\x80\n",
         "Die Datei \"p.puls\", Zeile 2:\rDie Zeile ist kein UTF-8-Text."},
        {"not UTF-8: cut at the end", header + "-1 0\n0 1\n1 0\n#\xE2\x82",
         "Die Datei \"p.puls\", Zeile 5:\rDie Zeile ist kein UTF-8-Text."},
        {"binary after the header", header + "-1 0\n" + std::string("\0\0\x01\x02", 4) + "\n1 0\n",
         "Die Datei \"p.puls\", Zeile 3:\rDie Zeile enth\u00e4lt das Steuerzeichen 0 und ist damit kein Text."},
        {"CR line ends", "# MIRAFELD-Puls 1\r-1 0\r0 1\r1 0\r",
         "Die Datei \"p.puls\" hat Zeilen, die nur mit CR (Wagenr\u00fccklauf) enden:\rgelesen werden "
         "Zeilen, die mit LF oder CR LF enden."},
        {"a lone carriage return", header + "-1 0\r0 1\n1 0\n",
         "Die Datei \"p.puls\", Zeile 2:\rDie Zeile enth\u00e4lt das Steuerzeichen 13 und ist damit kein Text."},
        {"too large", header + std::string(pulse_file_max_bytes, '#'),
         "Die Datei \"p.puls\" ist zu gro\u00df f\u00fcr eine Pulsdatei (mehr als 64 KiB)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name given is used only in the messages, which quote it as "p.puls".
        const PulseReading r = Read_pulse_text(c.bytes, "p.puls");
        EXPECT_FALSE(r.ok);
        // Messages are compared whole, so a change in wording, or in which check runs first, shows
        // here.
        EXPECT_EQ(r.message, c.message);
    }
}

// Files on disk: what is no readable regular file, the size limit, a link.
class PulseFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mirafeld-pulse-test-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern holds the created folder's name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // The path is quoted for the shell. The status checked is that of rm, the last command.
        EXPECT_EQ(std::system(("chmod -R u+rwx '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str()), 0);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // The leading :: calls the free Put from file_bytes.h, not this member of the same name, which
    // would call itself.
    void Put(const std::string& name, const std::string& bytes) const { ::Put(Path(name), bytes); }

    std::string dir_;
};

TEST_F(PulseFileOnDisk, WhatCannotBeReadIsRefusedWithTheReason)
{
    ASSERT_EQ(::mkdir(Path("ordner.puls").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Path("rohr.puls").c_str(), 0644), 0);
    // The link's relative target is resolved from the link's own folder, so it points at
    // ordner.puls beside it.
    ASSERT_EQ(::symlink("ordner.puls", Path("zum-ordner.puls").c_str()), 0);
    Put("datei.puls", header);
    // A listening socket, which open refuses (ENXIO) before its kind could be asked.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so the copied path stays terminated; the assert below leaves room for that
    // zero.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = Path("dose.puls");
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    // bind makes the socket's file at socket_path, and it stays there while listener is open.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("ordner.puls"), "sie ist ein Verzeichnis"},
        {Path("zum-ordner.puls"), "sie ist ein Verzeichnis"},
        {Path("rohr.puls"), "sie ist eine benannte Pipe"},  // refused, not waited on
        {"/dev/zero", "sie ist eine Ger\u00e4tedatei"},
        {socket_path, "sie ist ein Socket"},
        {Path("fehlt.puls"), "sie ist nicht vorhanden"},
        {Path("fehlt/a.puls"), "sie ist nicht vorhanden"},
        {Path("datei.puls/x"), "ein Teil des Pfades ist kein Verzeichnis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PulseReading r = Read_pulse_file(c.path);
        EXPECT_FALSE(r.ok);
        // The path is quoted exactly as the caller passed it, with no resolving or shortening.
        EXPECT_EQ(r.message, "Die Datei \"" + c.path + "\" kann nicht gelesen werden: " + c.reason + ".");
    }
    ::close(listener);
}

TEST_F(PulseFileOnDisk, AFileWithoutReadPermission)
{
    Put("geheim.puls", header + "-1 0\n0 1\n1 0\n");
    ASSERT_EQ(::chmod(Path("geheim.puls").c_str(), 0), 0);
    // If read access is still granted, as for the superuser, the file would open and the expected
    // refusal could not happen.
    if (::access(Path("geheim.puls").c_str(), R_OK) == 0) GTEST_SKIP() << "root reads every file";
    EXPECT_EQ(Read_pulse_file(Path("geheim.puls")).message,
              "Die Datei \"" + Path("geheim.puls") + "\" kann nicht gelesen werden: keine Berechtigung.");
}

TEST_F(PulseFileOnDisk, TheSizeLimitAndALinkToAFile)
{
    std::string pulse = header + "-1 0\n0 1\n1 0\n";
    // genau.puls is exactly pulse_file_max_bytes long and zu-gross.puls one byte more. The first
    // must read and the second must not, so the limit counts up to and including that size.
    const std::string filler(pulse_file_max_bytes - pulse.size(), '#');
    Put("genau.puls", pulse + filler);
    Put("zu-gross.puls", pulse + filler + "#");
    ASSERT_EQ(::symlink("genau.puls", Path("verweis.puls").c_str()), 0);

    const PulseReading exact = Read_pulse_file(Path("genau.puls"));
    EXPECT_TRUE(exact.ok) << exact.message;
    // Read through the link, the table is the file's own three points.
    const PulseReading link = Read_pulse_file(Path("verweis.puls"));
    ASSERT_TRUE(link.ok) << link.message;
    Expect_same_table(link.table, Table_of({-1, 0, 1}, {0, 1, 0}));
    EXPECT_EQ(Read_pulse_file(Path("zu-gross.puls")).message,
              "Die Datei \"" + Path("zu-gross.puls") + "\" ist zu gro\u00df f\u00fcr eine Pulsdatei (mehr als 64 KiB).");
    // A content error names the file as the caller named it.
    Put("leer.puls", "");
    EXPECT_EQ(Read_pulse_file(Path("leer.puls")).message, "Die Datei \"" + Path("leer.puls") + "\" ist leer.");
}

TEST_F(PulseFileOnDisk, WritingReadsBackAndRefusesWhatCouldNotBeRead)
{
    SupportTable table;
    Load_signal(table, 10);
    // Write_pulse_file must store exactly the bytes of Pulse_file_text for the same table and
    // function number.
    const WriteResult written = Write_pulse_file(Path("cos.puls"), table, 10);
    ASSERT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(Slurp(Path("cos.puls")), Pulse_file_text(table, 10));
    const PulseReading back = Read_pulse_file(Path("cos.puls"));
    ASSERT_TRUE(back.ok) << back.message;
    Expect_same_table(back.table, table);

    // A table the check of "Rechnen" refuses is not written, and the file stays as it was.
    table.u[17] = 0.25L;
    const WriteResult refused = Write_pulse_file(Path("cos.puls"), table, std::nullopt);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, Check_plausibility(table).message);
    SupportTable empty;
    EXPECT_EQ(Write_pulse_file(Path("leer.puls"), empty, std::nullopt).reason, Check_plausibility(empty).message);
    // A voltage of 1.5 is outside -1 to +1. The message shows it with a sign and five decimals.
    table = Table_of({-1, 0, 1}, {0, 1.5L, 0});
    EXPECT_EQ(Write_pulse_file(Path("hoch.puls"), table, std::nullopt).reason,
              "Ihre Eingabe   +1.50000   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r"
              "                       -1.000 <= Zahl <= +1.000");
    // Reloaded to compare: cos.puls must still hold the first write's bytes after the refused
    // rewrite.
    Load_signal(table, 10);
    EXPECT_EQ(Slurp(Path("cos.puls")), Pulse_file_text(table, 10));
    EXPECT_FALSE(Read_pulse_file(Path("leer.puls")).ok);
    EXPECT_FALSE(Read_pulse_file(Path("hoch.puls")).ok);

    // The writer's own reasons pass through.
    const WriteResult no_folder = Write_pulse_file(Path("fehlt/a.puls"), table, 10);
    EXPECT_FALSE(no_folder.ok);
    EXPECT_NE(no_folder.reason.find("das Verzeichnis gibt es nicht"), std::string::npos) << no_folder.reason;
}

// The example files the build makes: one per predefined function, each that function's table.
TEST(PulseFileExamples, EachHoldsItsPredefinedFunction)
{
    std::map<int, std::string> files;
    // MIRAFELD_EXAMPLES is a folder path that the build defines for the test.
    DIR* d = ::opendir(MIRAFELD_EXAMPLES);
    ASSERT_NE(d, nullptr) << MIRAFELD_EXAMPLES;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The size check keeps substr in range for names shorter than the ending.
        if (name.size() < 5 || name.substr(name.size() - 5) != ".puls") continue;
        // atoi reads the leading digits of the name. A name without them keys 0 and fails the
        // check of at least 1, and two files with one number share a key, so the count check
        // fails.
        files[std::atoi(name.c_str())] = name;
    }
    ::closedir(d);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(predefined_count));
    for (const auto& [number, name] : files) {
        SCOPED_TRACE(name);
        ASSERT_GE(number, 1);
        ASSERT_LE(number, predefined_count);
        const std::string path = std::string(MIRAFELD_EXAMPLES) + "/" + name;
        const PulseReading r = Read_pulse_file(path);
        ASSERT_TRUE(r.ok) << r.message;
        SupportTable want;
        // File numbers count from 1, so file n holds function n - 1.
        Load_signal(want, static_cast<unsigned>(number - 1));
        Expect_same_table(r.table, want);
        // The file must match byte for byte what Pulse_file_text gives now, so any change to the
        // written format needs the example files rebuilt.
        EXPECT_EQ(Slurp(path), Pulse_file_text(want, number - 1));
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        for (const char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') << c;
    }
}

}  // namespace
