// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld-export run as a user runs it: exit status, files written or not, and the numbers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/rebuilt_pulse.h"
#include "spectrum/spectrum.h"
#include "timeplot/time_geometry.h"

namespace {

// The result of one run of the tool: its exit status, or -1 when it did not exit normally, and the
// bytes it wrote to standard output and standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, because
// streaming an unopened filebuf inserts nothing.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone, and the link
// itself is what is tested.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

class ExportTool : public ::testing::Test {
protected:
    // Each test gets a fresh folder under /tmp. mkdtemp replaces the XXXXXX in the array itself,
    // so pattern holds the created name afterwards.
    void SetUp() override
    {
        char pattern[] = "/tmp/mirafeld-export-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Removes the folder together with everything the tool and the shell scripts left in it. The
    // path is single-quoted for the shell.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Runs the tool with arguments (already quoted for the shell) under a locale, after the
    // shell commands in prefix.
    Outcome Export(const std::string& args, const std::string& locale = "C",
                   const std::string& prefix = "")
    {
        // Both streams go to fixed files in the test folder. Each call overwrites them, and they
        // are read back after the run.
        const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        // LANG and LC_ALL are both set so that the requested locale wins over the environment. The
        // prefix runs in the same shell before the tool, so a cd, trap or ulimit in it applies to
        // the tool.
        const std::string command = prefix + "LANG=" + locale + " LC_ALL=" + locale + " " + MIRAFELD_EXPORT +
                                    " " + args + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status. When the tool was ended by a signal, WIFEXITED is
        // false and the status becomes -1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    // The per-test folder made in SetUp. Every path the tests write lies inside it.
    std::string dir_;
};

// Splits text on newlines. A final newline does not add an empty last element, and a last line
// without a newline is still kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tool's --function 1 is compared with Load_signal(table, 0): the tool counts functions from 1
// and Load_signal from 0.
TEST_F(ExportTool, CsvOfAPredefinedFunctionReadsBackExactly)
{
    const Outcome run = Export("--function 1 --csv -");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // The output has two comment lines, the column header, and then one row for each k from 1 to
    // n_omega.
    ASSERT_EQ(lines.size(), 3u + n_omega);
    EXPECT_EQ(lines[2], "k,f_Hz,omega,U_re,U_im,U_abs,U_phi");

    SupportTable table;
    Load_signal(table, 0);
    Spectrum s;
    Compute_spectrum(table, true, s);
    // The prefix is cut off and the number parsed with strtold. The exact long double comparison
    // only passes if the tool writes enough digits to round-trip every value.
    EXPECT_EQ(strtold(lines[0].substr(std::string("# U_abs_max=").size()).c_str(), nullptr),
              s.U_abs_max);
    EXPECT_EQ(strtold(lines[1].substr(std::string("# U_range=").size()).c_str(), nullptr), s.U_range);
    // Row k sits at line k + 2, after the three header lines. The f_Hz column (cells[1]) is not
    // compared here.
    for (int k = 1; k <= n_omega; ++k) {
        std::istringstream row(lines[static_cast<std::size_t>(k + 2)]);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 7u) << k;
        EXPECT_EQ(cells[0], std::to_string(k));
        EXPECT_EQ(strtold(cells[2].c_str(), nullptr), Omega_of_k(k)) << k;
        EXPECT_EQ(strtold(cells[3].c_str(), nullptr), s.U_re[k]) << k;
        EXPECT_EQ(strtold(cells[4].c_str(), nullptr), s.U_im[k]) << k;
        EXPECT_EQ(strtold(cells[5].c_str(), nullptr), s.U_abs[k]) << k;
        EXPECT_EQ(strtold(cells[6].c_str(), nullptr), s.U_phi[k]) << k;
    }
}

// The same points are run under the C locale and the German one. The output must be byte for byte
// the same.
TEST_F(ExportTool, SameBytesUnderTheGermanLocale)
{
    const std::string points = "--points '-1:0,-0.5:1,0.25:-0.5,1:0' --log --csv -";
    const Outcome c = Export(points, "C");
    const Outcome de = Export(points, "de_DE.UTF-8");
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(de.status, 0) << de.err;
    EXPECT_EQ(c.out, de.out);
    // An exponent followed by the column comma shows that numbers use a decimal point. Under the
    // German locale a decimal comma would split the cell in two.
    EXPECT_NE(c.out.find("e-01,"), std::string::npos);  // the point, not a comma
}

TEST_F(ExportTool, PointsAreJudgedLikeTheWindow)
{
    const std::string file = dir_ + "/s.csv";
    const struct {
        const char* points;
        const char* message_part;
    } refused[] = {
        {"0:0", "liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\n                        2 <= Zahl <= 20"},
        {"0:0,0.5:1,2:0", "Ihre Eingabe   2   liegt ausserhalb"},
        {"0:0,0.5:abc,1:0", "Ihre Eingabe   abc\nenth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {"0:0,0.5:1e5000,1:0", "ist keine zul\u00e4ssige Zahl!"},
        {"0:0.5,0.5:1,1:0", "Die erste St\u00fctzstelle"},
        {"0:0,0.5:1,0.25:0", "Hier ist   t 2 > t 3"},
        {"0:0,0.5", "hat nicht die Form"},
    };
    // Each refused point list must end with status 2 and the expected part of the message. It must
    // write no carriage return and create no CSV file.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.points);
        const Outcome run = Export(std::string("--points '") + r.points + "' --csv '" + file + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(r.message_part), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\r'), std::string::npos);
        EXPECT_FALSE(Exists(file));
    }
    // A vertical edge and a comma-free decimal list pass.
    const Outcome ok = Export("--points '-0.5:0,-0.5:1,0.5:1,0.5:0' --csv '" + file + "'");
    // The accepted list has two points at t = -0.5, a vertical edge, so equal neighbouring times
    // are allowed.
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(Exists(file));
}

// A pulse file gives what its pulse gives, and a bad one is refused as the window refuses it.
TEST_F(ExportTool, PulseFilesAreReadLikeTheWindow)
{
    // Each predefined function has an example pulse file named by a two-digit number and a glob,
    // for example 03_*.puls. The pattern is left unquoted so the shell expands it to the one file.
    for (int k = 1; k <= predefined_count; ++k) {
        SCOPED_TRACE(k);
        const std::string pattern = std::string(MIRAFELD_EXAMPLES) + "/" + (k < 10 ? "0" : "") + std::to_string(k) + "_*.puls";
        const Outcome from_file = Export("--pulse " + pattern + " --log --csv -");
        ASSERT_EQ(from_file.status, 0) << from_file.err;
        // Reading the pulse file must give exactly the same bytes as naming the function.
        EXPECT_EQ(from_file.out, Export("--function " + std::to_string(k) + " --log --csv -").out);
    }

    // csv and pulse are rewritten for each refused case. The CSV must never appear.
    const std::string csv = dir_ + "/s.csv";
    const std::string pulse = dir_ + "/p.puls";
    const struct {
        const char* content;
        std::string message;
    } refused[] = {
        {"# MIRAFELD-Puls 1\n-1 0\n0 abc\n1 0\n",
         "Die Datei \"" + pulse + "\", Zeile 3:\nIhre Eingabe   abc\nenth\u00e4lt unzul\u00e4ssige Zeichen!\n"},
        {"# MIRAFELD-Puls 1\n-1 0\n0.5 1\n0.25 1\n1 0\n",
         "Die Datei \"" + pulse + "\", Zeile 4:\nDie Zeiten m\u00fcssen aufsteigend eingegeben werden !\n\nHier ist   t 2 > t 3\n"},
        {"-1 0\n1 0\n", "Die Datei \"" + pulse + "\" ist keine MIRAFELD-Pulsdatei:\nihre erste Zeile lautet nicht "
                                                 "\"# MIRAFELD-Puls 1\".\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.content);
        // The temporary ofstream is destroyed, and so flushed and closed, at the end of this
        // statement, before the tool reads the file.
        std::ofstream(pulse, std::ios::binary) << r.content;
        const Outcome run = Export("--pulse '" + pulse + "' --csv '" + csv + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, r.message);
        EXPECT_FALSE(Exists(csv));
    }
    // A file that does not exist has its own message and also status 2.
    const Outcome missing = Export("--pulse '" + dir_ + "/fehlt.puls' --csv '" + csv + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "Die Datei \"" + dir_ + "/fehlt.puls\" kann nicht gelesen werden: sie ist nicht vorhanden.\n");

    // The pulse file named as an output too is refused before anything is written.
    std::ofstream(pulse, std::ios::binary) << "# MIRAFELD-Puls 1\n-1 0\n0 1\n1 0\n";
    // bild.png is a relative link to p.puls. Naming it as the image output reaches the pulse file
    // only through the link, so the tool has to resolve links to recognise it.
    ASSERT_EQ(::symlink("p.puls", (dir_ + "/bild.png").c_str()), 0);
    // In both cases the pulse file is an output, once directly and once through the link. Its
    // bytes must stay unchanged.
    for (const std::string& outputs : {"--csv '" + pulse + "'", "--csv - --image '" + dir_ + "/bild.png'"}) {
        SCOPED_TRACE(outputs);
        const Outcome run = Export("--pulse '" + pulse + "' " + outputs);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Die Pulsdatei ist zugleich eine Ausgabe"), std::string::npos) << run.err;
        EXPECT_EQ(Slurp(pulse), "# MIRAFELD-Puls 1\n-1 0\n0 1\n1 0\n");
    }
}

// Each argument list is invalid: empty, a function number out of range (0 or 16), no output, two
// sources, an option without its value, or an unknown option. Each must give status 2, empty
// standard output and a message on standard error.
TEST_F(ExportTool, UsageErrorsAndHelp)
{
    for (const char* args : {"", "--function 0 --csv -", "--function 16 --csv -", "--function 1",
                             "--function 1 --points 0:0,1:0 --csv -", "--pulse p.puls --points 0:0,1:0 --csv -",
                             "--function 1 --pulse p.puls --csv -", "--pulse", "--bogus", "--csv"}) {
        SCOPED_TRACE(args);
        const Outcome run = Export(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    // --help succeeds with status 0, and its text on standard output names every option and its
    // argument.
    const Outcome help = Export("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--function", "--points", "--pulse", "--log", "--csv", "--image", "--invert",
                             "--shift TAU", "--stretch A", "--mirror", "--gain C"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
}

// The operations change the pulse in the order given, to exactly the decimals a user would type:
// the same bytes as those points given directly.
TEST_F(ExportTool, OperationsInTheOrderGivenGiveTheTypedPoints)
{
    // The operations are applied left to right. Function 14's typed points at t = 0, 0.5, 1 are
    // first halved to 0, 0.25, 0.5 and then shifted by -0.3 to -0.3, -0.05, 0.2. Shifting first
    // gives -0.3, 0.2, 0.7, which halve to -0.15, 0.1, 0.35.
    const struct {
        const char* operations;
        const char* points;
    } cases[] = {
        {"--function 14 --stretch 0.5 --shift -0.3", "-0.3:0,-0.05:1,0.2:0"},
        {"--function 14 --shift -0.3 --stretch 0.5", "-0.15:0,0.1:1,0.35:0"},
        {"--function 15 --mirror --gain -0,5", "-1:0,-0.5:-0.5,0:0,0:0.25,0.5:0.25,0.5:0,0.75:-0.25,1:0"},
        {"--points '0:0,0.04:1,0.3:0' --shift 0.01 --shift 0.01", "0.02:0,0.06:1,0.32:0"},
    };
    // The case with two --shift 0.01 must land on 0.02, 0.06 and 0.32 with the same bytes as typed
    // decimals. The case with --gain -0,5 shows that a decimal comma is accepted for the amounts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operations);
        const Outcome operated = Export(std::string(c.operations) + " --log --csv -");
        const Outcome typed = Export(std::string("--points '") + c.points + "' --log --csv -");
        ASSERT_EQ(operated.status, 0) << operated.err;
        ASSERT_EQ(typed.status, 0) << typed.err;
        EXPECT_EQ(operated.out, typed.out);
    }
}

// Each operation that would push a point out of range, or has an amount that is not allowed, is
// refused.
TEST_F(ExportTool, RefusedOperationsWriteNothing)
{
    const std::string file = dir_ + "/s.csv";
    const struct {
        const char* args;
        const char* message;
    } refused[] = {
        {"--function 1 --shift 0.5",
         "Nach dem Verschieben um 0.5 s läge   t 3 = 1.5 s   außerhalb des zulässigen "
         "Wertebereiches!\n                       -1.000 <= t <= +1.000\n"},
        {"--function 14 --stretch 0.5 --stretch 3",
         "Nach dem Dehnen mit dem Faktor 3 läge   t 3 = 1.5 s   außerhalb des zulässigen "
         "Wertebereiches!\n                       -1.000 <= t <= +1.000\n"},
        {"--function 1 --gain 1.5",
         "Nach dem Skalieren der Spannung mit dem Faktor 1.5 läge   u 2 = 1.5 V   außerhalb des "
         "zulässigen Wertebereiches!\n                       -1.000 <= u <= +1.000\n"},
        {"--function 1 --stretch -2",
         "Ihre Eingabe   -2   liegt ausserhalb des zulässigen Wertebereiches!\n"
         "                       Zahl > 0\n"},
        {"--function 1 --gain 0",
         "Ihre Eingabe   0   liegt ausserhalb des zulässigen "
         "Wertebereiches!\n                       Zahl ungleich 0\n"},
        {"--function 1 --shift 1s", "Ihre Eingabe   1s\nenthält unzulässige Zeichen!\n"},
        {"--function 1 --shift", "Zur Option --shift fehlt der Wert.\n"},
    };
    // The whole of standard error is compared. It must name the operation, the amount and the
    // first point that leaves the range. Status is 2 and the CSV is never created.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        const Outcome run = Export("--csv '" + file + "' " + r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, r.message);
        EXPECT_FALSE(Exists(file));
    }
}

// A file that cannot be created gives status 1, distinct from the status 2 of a refused argument.
// No file is left behind.
TEST_F(ExportTool, UnwritableFileIsAnErrorAndLeavesNothing)
{
    const std::string file = dir_ + "/no-such-dir/s.csv";
    const Outcome run = Export("--function 3 --csv '" + file + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(Exists(file));
}

// The picture is drawn without a display, in both the PNG and BMP formats, and nothing is written
// to standard error.
TEST_F(ExportTool, ImageWithoutADisplay)
{
    for (const char* name : {"p.png", "p.bmp"}) {
        const std::string file = dir_ + "/" + name;
        const Outcome run = Export("--function 13 --log --invert --image '" + file + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Exists(file)) << name;
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
    // An ending the tool cannot write is an argument error. The GIF file is never created.
    const Outcome bad = Export("--function 1 --image '" + dir_ + "/p.gif'");
    EXPECT_EQ(bad.status, 2);  // an argument, checked before anything is written
    EXPECT_FALSE(Exists(dir_ + "/p.gif"));
}

// The rebuilt pulse on the U(t) diagram's columns, the values the window computes for them,
// read back exactly, under the German locale as well.
TEST_F(ExportTool, RebuiltPulseOnTheDiagramsColumns)
{
    // The rebuild frequency in Hz, passed to the tool as 2.5 and to Rebuilt_pulse_at below.
    const long double F = 2.5L;
    // Run under the German locale, so the numbers must still use a decimal point and read back
    // exactly.
    const Outcome run = Export("--function 15 --rebuild 2.5 --csv -", "de_DE.UTF-8");
    ASSERT_EQ(run.status, 0) << run.err;
    const time_geometry::TimeDiagram& diagram = time_geometry::signal_diagram;
    const std::vector<std::string> lines = Lines(run.out);
    // Two header lines, then one row for each column j from 0 to plot_width() inclusive, hence the
    // + 1.
    ASSERT_EQ(lines.size(), 2u + static_cast<std::size_t>(diagram.plot_width()) + 1);
    // F is written in exponent form with 20 digits after the point.
    EXPECT_EQ(lines[0], "# F_Hz=2.50000000000000000000e+00");
    EXPECT_EQ(lines[1], "j,t_s,U,u_F");

    SupportTable table;
    // Index 14 is the tool's --function 15. The reference values are computed from that table in
    // the test process.
    Load_signal(table, 14);
    for (int j = 0; j <= diagram.plot_width(); ++j) {
        std::istringstream row(lines[static_cast<std::size_t>(j + 2)]);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 4u) << j;
        EXPECT_EQ(cells[0], std::to_string(j));
        // Each row's time, the signal value and the rebuilt value must equal what the diagram code
        // computes for that column, compared exactly as long double.
        const long double t = diagram.t_of_sample(j);
        EXPECT_EQ(strtold(cells[1].c_str(), nullptr), t) << j;
        EXPECT_EQ(strtold(cells[2].c_str(), nullptr), U_of_t(table, t)) << j;
        EXPECT_EQ(strtold(cells[3].c_str(), nullptr), Rebuilt_pulse_at(table, F, t)) << j;
    }
}

// F is read as the amounts of --shift and the others are, a comma for the point, and -0 is the
// frequency 0, written as 0.
TEST_F(ExportTool, RebuildReadsItsFrequencyAsTheAmounts)
{
    // 2,5 must be read as 2.5, and the two outputs must be identical.
    const Outcome point = Export("--function 4 --rebuild 2.5 --csv -");
    const Outcome comma = Export("--function 4 --rebuild 2,5 --csv -");
    ASSERT_EQ(point.status, 0) << point.err;
    ASSERT_EQ(comma.status, 0) << comma.err;
    EXPECT_EQ(comma.out, point.out);

    // -0 is accepted and its output must equal that of 0. The first line must hold no minus sign,
    // so the negative zero is not written as -0.
    const Outcome zero = Export("--function 4 --rebuild 0 --csv -");
    const Outcome minus_zero = Export("--function 4 --rebuild -0 --csv -");
    ASSERT_EQ(minus_zero.status, 0) << minus_zero.err;
    EXPECT_EQ(Lines(minus_zero.out)[0], Lines(zero.out)[0]);
    EXPECT_EQ(Lines(minus_zero.out)[0].find('-'), std::string::npos) << Lines(minus_zero.out)[0];
    EXPECT_EQ(minus_zero.out, zero.out);
}

// Frequencies below 0 or above 1000, malformed numbers and nan are refused. So are --rebuild
// without --csv and a missing value.
TEST_F(ExportTool, RebuildIsRefusedWithItsReason)
{
    // Both paths are wrapped in single quotes for the shell.
    const std::string csv = "'" + dir_ + "/r.csv'", png = "'" + dir_ + "/r.png'";
    const struct {
        std::string args;
        const char* message_part;
    } refused[] = {
        {"--rebuild -0.5 --csv " + csv, "--rebuild erwartet eine Frequenz in Hz von 0 bis 1000 statt \"-0.5\"."},
        {"--rebuild 1000.01 --csv " + csv, "statt \"1000.01\""},
        {"--rebuild 2,,5 --csv " + csv, "statt \"2,,5\""},
        {"--rebuild nan --csv " + csv, "statt \"nan\""},
        {"--rebuild 2 --image " + png, "--rebuild gilt nur zusammen mit --csv."},
        {"--csv " + csv + " --rebuild", "Zur Option --rebuild fehlt der Wert."},
    };
    // Each case must give status 2 and the expected part of the message. Neither the CSV nor the
    // picture may be created.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        const Outcome run = Export("--function 2 " + r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(r.message_part), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(dir_ + "/r.csv"));
        EXPECT_FALSE(Exists(dir_ + "/r.png"));
    }
    // The help text lists --rebuild with its argument F.
    EXPECT_NE(Export("--help").out.find("--rebuild F"), std::string::npos);
}

// The targets of the write tests live in a folder of their own, so that a left-over temporary
// file shows in its listing.
class ExportTargets : public ExportTool {
protected:
    // The base SetUp runs first so that dir_ exists. The target folder is then made inside it.
    void SetUp() override
    {
        ExportTool::SetUp();
        target_ = dir_ + "/ziel";
        ASSERT_EQ(::mkdir(target_.c_str(), 0755), 0);
    }
    // Paths in the target folder. Names with a slash, such as ablage/echt.csv, reach into
    // subfolders.
    std::string In(const std::string& name) const { return target_ + "/" + name; }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete on return.
    void Put(const std::string& name, const std::string& text) const
    {
        std::ofstream(In(name), std::ios::binary) << text;
    }
    // A relative target is resolved from the link's own folder, not from the test's working
    // directory.
    void Link(const std::string& target, const std::string& name) const
    {
        ASSERT_EQ(::symlink(target.c_str(), In(name).c_str()), 0);
    }
    // lstat does not follow the link, so this tells whether name itself is still a link.
    bool Is_link(const std::string& name) const
    {
        struct stat st;
        return ::lstat(In(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // Runs a shell script in folder (the target folder unless given) with the tool as $T; its
    // standard error goes to a file of the test, its status is the script's.
    Outcome Shell(const std::string& script, const std::string& folder = "")
    {
        // Only standard error is captured. The script's standard output stays where the script
        // sends it, so out in the Outcome is empty.
        const std::string err = dir_ + "/stderr";
        // The parentheses group the whole script, so the one redirect gathers the standard error
        // of every command in it, the tool's included.
        const std::string command = "cd '" + (folder.empty() ? target_ : folder) + "' && T='" +
                                    MIRAFELD_EXPORT + "' && (" + script + ") 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", Slurp(err)};
    }
    // Lists a folder's entries without . and .., so a left-over hidden temporary file would show
    // up in the set.
    std::set<std::string> Names(const std::string& folder = "") const
    {
        std::set<std::string> names;
        // The folder must exist; the result of opendir is not checked.
        DIR* d = ::opendir((folder.empty() ? target_ : folder).c_str());
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
        return names;
    }

    std::string target_;
};

TEST_F(ExportTargets, WhatIsNoRegularFileIsRefusedAndLeftAlone)
{
    // A real directory e and two links to it, one with a .png ending for the image output.
    ASSERT_EQ(::mkdir(In("e").c_str(), 0755), 0);
    Link("e", "zu-e");
    Link("e", "zu-e.png");
    Put("alt.csv", "alt\n");
    const struct {
        std::string args;
        const char* message_part;
    } cases[] = {
        {"--csv '" + In("e") + "'", "ist ein Verzeichnis und wird nicht \u00fcberschrieben"},
        {"--csv '" + In("zu-e") + "'", "ist ein Verzeichnis und wird nicht \u00fcberschrieben"},
        {"--csv /dev/null", "ist eine Ger\u00e4tedatei und wird nicht \u00fcberschrieben"},
        {"--csv '" + In("alt.csv") + "' --image '" + In("zu-e.png") + "'", "ist ein Verzeichnis"},
        {"--csv '" + In("alt.csv") + "' --image '" + In("fehlt/b.png") + "'",
         "das Verzeichnis gibt es nicht"},
    };
    // Each target that is not a regular file is refused with status 1. The folder must keep
    // exactly its four entries, zu-e must stay a link, and alt.csv must keep its old text even
    // when only the image target is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = Export("--function 1 " + c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("kann nicht geschrieben werden: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
        EXPECT_EQ(Names(), (std::set<std::string>{"e", "zu-e", "zu-e.png", "alt.csv"}));
        EXPECT_TRUE(Is_link("zu-e"));
        EXPECT_EQ(Slurp(In("alt.csv")), "alt\n");
    }
    // /dev/null must still be a character device after the tool was pointed at it.
    struct stat st;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// keep.jpg has an ending the tool does not know. This is found before keep.csv is touched, so the
// old text stays and no new file appears.
TEST_F(ExportTargets, AnUnknownEndingIsRefusedBeforeTheCsvIsWritten)
{
    Put("keep.csv", "alt\n");
    const Outcome run =
        Export("--function 1 --csv '" + In("keep.csv") + "' --image '" + In("keep.jpg") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Unbekannte Dateiendung"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(In("keep.csv")), "alt\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"keep.csv"}));
}

// Each run hits the size limit while writing. Old files, the link and the folder listing must all
// stay exactly as they were, whether the target existed, was a link or was new.
TEST_F(ExportTargets, AWriteThatFailsPartWayLeavesFilesAndLinksAsTheyWere)
{
    Put("keep.csv", "alt\n");
    Put("keep.png", "altes Bild\n");
    Link("keep.csv", "link.csv");
    for (const char* args : {"--csv keep.csv", "--csv link.csv", "--csv neu.csv",
                             "--csv keep.csv --image keep.png"}) {
        SCOPED_TRACE(args);
        // Files may grow to 4 KiB only; with SIGXFSZ ignored the write fails with EFBIG.
        const Outcome run = Export("--function 1 " + std::string(args), "C",
                                   "cd '" + target_ + "' && trap '' XFSZ && ulimit -f 8 && ");
        // In sh, ulimit -f counts 512-byte blocks, so 8 allows 4 KiB. With SIGXFSZ ignored by the
        // trap, the oversized write returns EFBIG and the tool reports it with status 1.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("die Datei w\u00fcrde zu gro\u00df"), std::string::npos) << run.err;
        EXPECT_EQ(Slurp(In("keep.csv")), "alt\n");
        EXPECT_EQ(Slurp(In("keep.png")), "altes Bild\n");
        EXPECT_TRUE(Is_link("link.csv"));
        EXPECT_EQ(Names(), (std::set<std::string>{"keep.csv", "keep.png", "link.csv"}));
    }
}

// Writing to a link must change the file it points to and leave the link in place. No extra entry
// may appear in either folder.
TEST_F(ExportTargets, ALinkIsWrittenThroughAndStaysALink)
{
    ASSERT_EQ(::mkdir(In("ablage").c_str(), 0755), 0);
    Put("ablage/echt.csv", "alt\n");
    Link("ablage/echt.csv", "link.csv");
    const Outcome run = Export("--function 1 --csv '" + In("link.csv") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Is_link("link.csv"));
    // The file behind the link must hold the same bytes as the CSV written to standard output.
    EXPECT_EQ(Slurp(In("ablage/echt.csv")), Export("--function 1 --csv -").out);
    EXPECT_EQ(Names(), (std::set<std::string>{"ablage", "link.csv"}));
}

TEST_F(ExportTargets, ADescriptorPathIsWrittenInPlaceLikeStandardOutput)
{
    // A folder whose spektrum.csv has a path of 65 bytes, one more than lstat gives as the
    // length of a /proc/self/fd link.
    const std::size_t room = 65 - target_.size() - std::string("//spektrum.csv").size();
    // room is chosen so that the folder's spektrum.csv path is 65 bytes. For example, a target_ of
    // 30 bytes gives room = 65 - 30 - 14 = 21, and 30 + 1 + 21 + 13 = 65.
    const std::string folder = In(std::string(room, 'l'));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ((folder + "/spektrum.csv").size(), 65u);
    // spektrum.csv and log.txt are bystanders. Neither must be replaced by any of the descriptor
    // writes.
    std::ofstream(folder + "/spektrum.csv") << "alt\n";
    std::ofstream(folder + "/log.txt") << "Protokoll\n";
    // The reference outputs for functions 1 and 3, written to standard output.
    const std::string csv1 = Export("--function 1 --csv -").out;
    const std::string csv3 = Export("--function 3 --csv -").out;
    const struct {
        std::string script;
        const char* file;
        std::string content;
    } cases[] = {
        {"$T --function 3 --csv /dev/stdout > spektrum.csv.neu", "spektrum.csv.neu", csv3},
        {"{ echo Kopf; $T --function 1 --csv /dev/stdout; echo Fuss; } > gruppe.csv", "gruppe.csv",
         "Kopf\n" + csv1 + "Fuss\n"},
        {"$T --function 1 --csv /dev/stdout >> log.txt", "log.txt", "Protokoll\n" + csv1},
        {"$T --function 1 --csv /dev/fd/3 3> fd3.csv", "fd3.csv", csv1},
        {"$T --function 1 --csv /proc/self/fd/1 > proc.csv", "proc.csv", csv1},
        {"$T --function 1 --csv /dev/stdout | cat > rohr.csv", "rohr.csv", csv1},
    };
    // Each case adds its output file. The folder must then hold exactly these names and no
    // temporary file.
    std::set<std::string> names{"spektrum.csv", "log.txt"};
    // Each way of naming an open descriptor must write into what the shell already opened: a
    // truncating redirect, a group with text before and after, an appending redirect, descriptor
    // 3, /proc/self/fd and a pipe. Every one must end with status 0 and an empty standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome run = Shell(c.script, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
        EXPECT_EQ(Slurp(folder + "/" + c.file), c.content);
        EXPECT_EQ(Slurp(folder + "/spektrum.csv"), "alt\n");
        names.insert(c.file);
        EXPECT_EQ(Names(folder), names);
    }
}

// x.png, a symbolic link to it and a hard link to it give three names for one file.
TEST_F(ExportTargets, TwoNamesOfOneFileAreRefused)
{
    Put("x.png", "alt\n");
    Link("x.png", "l.png");
    // h.png shares x.png's inode, so the two paths look different but are the same file.
    ASSERT_EQ(::link(In("x.png").c_str(), In("h.png").c_str()), 0);
    const std::set<std::string> names{"x.png", "l.png", "h.png"};
    // Each script names one file for both outputs: by the same path, through ./, through the
    // symbolic or the hard link, by a new name written two ways, or through a standard output that
    // the shell opened on x.png. Each must end with status 2 and leave x.png and the folder
    // unchanged.
    for (const char* script :
         {"$T --function 1 --csv x.png --image x.png", "$T --function 1 --csv ./x.png --image x.png",
          "$T --function 1 --csv l.png --image x.png", "$T --function 1 --csv h.png --image x.png",
          "$T --function 1 --csv neu.png --image ./neu.png",
          "$T --function 1 --csv /dev/stdout --image x.png >> x.png",
          "$T --function 1 --csv - --image h.png >> x.png"}) {
        SCOPED_TRACE(script);
        const Outcome run = Shell(script);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--csv und --image nennen dieselbe Datei"), std::string::npos)
            << run.err;
        EXPECT_EQ(Slurp(In("x.png")), "alt\n");
        EXPECT_EQ(Names(), names);
    }
}

// The limit is the same 4 KiB, but SIGXFSZ keeps its default disposition. The tool must still
// report the failure with status 1 rather than be killed.
TEST_F(ExportTargets, AFileSizeLimitIsAReasonAndLeavesNothing)
{
    Put("keep.csv", "alt\n");
    for (const char* args : {"--csv keep.csv", "--csv keep.csv --image neu.png"}) {
        SCOPED_TRACE(args);
        // No trap: the tool itself must not die of SIGXFSZ.
        const Outcome run = Shell("ulimit -f 8 && $T --function 1 " + std::string(args));
        // In both cases keep.csv keeps its old text, and no new picture and no temporary file are
        // left behind.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("die Datei w\u00fcrde zu gro\u00df"), std::string::npos) << run.err;
        EXPECT_EQ(Slurp(In("keep.csv")), "alt\n");
        EXPECT_EQ(Names(), (std::set<std::string>{"keep.csv"}));
    }
}

TEST_F(ExportTargets, AMountedTargetIsWrittenInPlaceWithTheOtherOutput)
{
    // A bind-mounted file cannot be renamed over; it used to fail after the CSV was replaced.
    Put("a.csv", "alt a\n");
    Put("quelle.png", "alt b\n");
    Put("b.png", "");
    const Outcome run = Shell(
        "unshare -m true 2>/dev/null || exit 77; unshare -m sh -c "
        "\"mount --bind quelle.png b.png && $T --function 1 --csv a.csv "
        "--image b.png\"");
    // Status 77 comes from the first unshare failing. The script then exits at once, and the test
    // is skipped instead of failed.
    if (run.status == 77) GTEST_SKIP() << "no mount namespace for this user";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(In("a.csv")), Export("--function 1 --csv -").out);
    // The picture went through the bind mount into quelle.png, which now starts with the PNG
    // signature, while a.csv holds the full CSV.
    EXPECT_EQ(Slurp(In("quelle.png")).substr(0, 4), "\x89PNG");
    // No temporary file may remain after the writes through the mount.
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.png", "quelle.png"}));
}

// The tool writes to the descriptor 1 of the inner sh, found through its process id, and must not
// open it in a way that cuts off what the script already wrote.
TEST_F(ExportTargets, AnotherProcesssDescriptorIsAppendedToOrRefusedNeverCutShort)
{
    const std::string csv1 = Export("--function 1 --csv -").out;
    // A script run with its output redirected; the tool writes to the script's descriptor 1.
    const std::string script =
        "sh -c \"echo 'Schritt 1'; \\\"\\$T\\\" --function 1 --csv /proc/\\$\\$/fd/1; echo 'Schritt 2'\"";
    const struct {
        std::string redirect;
        int status;
        std::string content;
    } cases[] = {
        {">>", 0, "von gestern\nSchritt 1\n" + csv1 + "Schritt 2\n"},
        // Opened anew at its start, the file would lose the first step: refused.
        {">", 1, "Schritt 1\nSchritt 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirect);
        Put("build.log", "von gestern\n");
        // T is exported so that the inner sh sees it. The status file records the script's own
        // exit status, which comes from its last echo.
        const Outcome run = Shell("export T; " + script + " " + c.redirect + " build.log; echo $? > status");
        EXPECT_EQ(Slurp(In("build.log")), c.content);
        // Even when the tool is refused, the script goes on to its last echo, so the status
        // recorded is 0.
        EXPECT_EQ(Slurp(In("status")), "0\n");  // the script's own status: its last echo
        // With > the shared file would be truncated on a fresh open. The tool refuses with this
        // message and writes nothing, leaving just the script's two lines.
        if (c.status != 0) {
            EXPECT_NE(run.err.find("kann nicht geschrieben werden: der Dateideskriptor 1 eines anderen "
                                   "Prozesses ist nicht zum Anh\u00e4ngen (>>) ge\u00f6ffnet"),
                      std::string::npos)
                << run.err;
        } else {
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
        // The folder holds only the log and the status file, so no temporary file was left.
        EXPECT_EQ(Names(), (std::set<std::string>{"build.log", "status"}));
    }
}

// head exits after 100 bytes while the tool is still writing the CSV. The tool must then die of
// SIGPIPE without replacing p.png.
TEST_F(ExportTargets, AReaderThatGoesAwayLeavesTheOtherOutputAsItWas)
{
    Put("p.png", "alt\n");
    // The default disposition passes through std::system, the shell and exec into the tool, so a
    // broken pipe ends it with the signal.
    std::signal(SIGPIPE, SIG_DFL);  // as in a terminal, whatever the test runner set
    // The values are far more than a pipe holds: head is gone before the last of them.
    const Outcome run = Shell(
        "{ $T --function 2 --csv - --image p.png; echo $? > status; } | head -c 100 > kopf.txt");
    // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13 on Linux, which
    // gives 141.
    EXPECT_EQ(Slurp(In("status")), "141\n");  // ended by SIGPIPE, as a filter in a pipe is
    // head kept exactly its 100 bytes. These arrived before the pipe broke.
    EXPECT_EQ(Slurp(In("kopf.txt")).size(), 100u);
    // The picture must not be replaced and no hidden temporary file may remain, even though the
    // tool was killed.
    EXPECT_EQ(Slurp(In("p.png")), "alt\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"p.png", "kopf.txt", "status"}));
}

// >&- closes descriptor 1 before the tool starts.
TEST_F(ExportTargets, AClosedStandardOutputIsRefusedBeforeAnythingOpens)
{
    const Outcome run = Shell("$T --function 1 --csv - --image b.png >&-");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Die Standardausgabe kann nicht geschrieben werden: der Dateideskriptor 1 ist "
                           "nicht ge\u00f6ffnet."),
              std::string::npos)
        << run.err;
    // The closed standard output is noticed before b.png or any temporary file is created, so the
    // folder stays empty.
    EXPECT_TRUE(Names().empty());
}

TEST_F(ExportTargets, ASignalAsTheHiddenFileIsMadeLeavesNoneAndBothOrNeitherReplaced)
{
    // The tool runs with its threads (Qt's for the picture); the signal comes the moment the
    // first hidden file appears in the folder.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        Put("a.csv", "alt a\n");
        Put("b.png", "alt b\n");
        // The watch is set up before the fork, so the first creation in the target folder cannot
        // be missed. IN_CLOEXEC keeps the descriptor out of the executed tool.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, target_.c_str(), IN_CREATE), 0);
        const std::string a = In("a.csv"), b = In("b.png");
        // The child runs the tool directly, with no shell in between, so the signal reaches the
        // tool itself.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child inherits the test runner's dispositions. Resetting to default makes sure
            // the signal can end the tool even if the runner ignored it.
            std::signal(signal, SIG_DFL);  // not ignored, whatever the test runner set
            // The tool's standard output and standard error go to /dev/null, so nothing mixes with
            // the test's own output.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(MIRAFELD_EXPORT, MIRAFELD_EXPORT, "--function", "2", "--csv", a.c_str(), "--image",
                    b.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The signal is sent only once, at the first event that qualifies. Later events in the
        // same read are skipped over.
        bool sent = false;
        // The buffer is aligned so that the inotify_event headers read from it can be accessed
        // through the cast below.
        alignas(inotify_event) char buffer[4096];
        while (!sent) {
            // The read blocks until something is created in the folder. A read interrupted by a
            // signal is simply repeated.
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0);
            // Events have variable length: a fixed header followed by len bytes of name, padding
            // included. at moves by both to reach the next event.
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Names starting with .~ are taken as the tool's hidden temporary files. The
                // signal is sent the moment the first one appears.
                if (!sent && event->len > 0 && std::string(event->name).rfind(".~", 0) == 0) {
                    ::kill(child, signal);
                    sent = true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        // The child is reaped here. Its status must show that it ended by the very signal that was
        // sent.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Whatever moment the signal hit, no hidden file may be left beside the two targets.
        EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.png"}));
        // The two comparisons must agree. Either both files still hold their old text or neither
        // does, never just one.
        EXPECT_EQ(Slurp(a) == "alt a\n", Slurp(b) == "alt b\n");  // both or neither replaced
    }
}

}  // namespace
