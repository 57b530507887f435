// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld-export --sample and --dft: the sampled spectrum, the DFT and the sinc-rebuilt pulse
// as the window computes them, read back exactly; and what is refused.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/sampling.h"
#include "timeplot/time_geometry.h"

namespace {

// status stays -1 when popen fails or the tool does not end with a normal exit; out holds
// whichever stream Export captured.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool under the German locale: its standard output, or its standard error.
ToolRun Export(const std::string& args, bool want_err = false)
{
    // Redirections apply left to right: with want_err, "2>&1 >/dev/null" points stderr at the pipe
    // first and then discards stdout, so only the error text is read; otherwise stderr is dropped.
    // The locale variables reach the tool alone, not this test process.
    const std::string command = std::string("LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ") + MIRAFELD_EXPORT + " " +
                                args + (want_err ? " 2>&1 >/dev/null" : " 2>/dev/null");
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reading stops once fread returns 0, and exactly n bytes are appended each time, so output
    // without a terminating NUL is kept whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status, not an exit code; a tool killed by a signal reports -1, which no
    // expected status here matches.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Lines split on '\n', cells on ',' with no quoting. A final newline adds no empty row, but an
// inner empty line does: "a,b\n\nc\n" gives {"a","b"}, {""}, {"c"}.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            cells.push_back(line.substr(from, comma - from));
        cells.push_back(line.substr(from));
        rows.push_back(cells);
    }
    return rows;
}

// strtold follows this process's C locale, not the tool's German one; text it cannot parse gives
// 0. The tests compare with EXPECT_EQ, so the CSV must carry each value exactly.
long double Number(const std::string& cell) { return std::strtold(cell.c_str(), nullptr); }

TEST(ExportSampling, SampledSpectrumAndDftAreTheWindowsValues)
{
    // Pulse 15 sampled every 0.07 s, a DFT of 300 points (zero padding).
    const ToolRun run = Export("--function 15 --sample 0,07 --dft 300 --csv -");
    ASSERT_EQ(run.status, 0);
    SupportTable table;
    Load_signal(table, 14);
    // --function k is loaded as Load_signal(k - 1) throughout (15 as 14, 10 as 9, 1 as 0), and the
    // interval goes in as hundredths: 0.07 s as 7, 0.25 as 25, 0.1 as 10.
    const SampledSpectrum want = Sample_spectrum(table, 7, 300);
    const auto rows = Rows(run.out);
    // Four header rows (T_s, samples, the aliasing row, column names), n_omega spectrum rows, two
    // DFT header rows and the 300 DFT rows.
    ASSERT_EQ(rows.size(), 4u + n_omega + 2u + 300u);
    EXPECT_EQ(rows[0][0].substr(0, 6), "# T_s=");
    EXPECT_EQ(Number(rows[0][0].substr(6)), 0.07L);
    EXPECT_EQ(rows[1][0], "# samples=" + std::to_string(want.samples.Count()));
    // The first 11 characters of the row are its label; the rest is the aliasing value.
    EXPECT_EQ(Number(rows[2][0].substr(11)), want.aliasing);
    EXPECT_EQ(rows[3], (std::vector<std::string>{"k", "f_Hz", "omega", "U_re", "U_im", "U_T_re", "U_T_im"}));
    for (int k = 1; k <= n_omega; ++k) {
        // k starts at 1, so spectrum row k sits at index 3 + k, just after the four header rows.
        const auto& row = rows[static_cast<std::size_t>(3 + k)];
        ASSERT_EQ(row.size(), 7u) << k;
        EXPECT_EQ(Number(row[2]), Omega_of_k(k)) << k;
        EXPECT_EQ(Number(row[3]), want.exact[k].real()) << k;
        EXPECT_EQ(Number(row[4]), want.exact[k].imag()) << k;
        EXPECT_EQ(Number(row[5]), want.sampled[k].real()) << k;
        EXPECT_EQ(Number(row[6]), want.sampled[k].imag()) << k;
    }
    const std::size_t dft_start = 4 + n_omega;
    EXPECT_EQ(rows[dft_start][0], "# N=300");
    EXPECT_EQ(rows[dft_start + 1], (std::vector<std::string>{"k_DFT", "f_Hz", "TX_re", "TX_im"}));
    for (int k = 0; k < 300; ++k) {
        const auto& row = rows[dft_start + 2 + static_cast<std::size_t>(k)];
        ASSERT_EQ(row.size(), 4u) << k;
        // Column 0 (k_DFT) is not read; frequencies and values are compared by position instead.
        EXPECT_EQ(Number(row[1]), Dft_frequency(k, 300, want.samples.T)) << k;
        EXPECT_EQ(Number(row[2]), want.dft[static_cast<std::size_t>(k)].real()) << k;
        EXPECT_EQ(Number(row[3]), want.dft[static_cast<std::size_t>(k)].imag()) << k;
    }
}

TEST(ExportSampling, RebuildWithSampleAddsTheSincSum)
{
    const ToolRun run = Export("--function 10 --rebuild 3 --sample 0.25 --csv -");
    ASSERT_EQ(run.status, 0);
    SupportTable table;
    Load_signal(table, 9);
    const PulseSamples samples = Sample_pulse(table, 25);
    const auto rows = Rows(run.out);
    const auto& diagram = time_geometry::signal_diagram;
    // Three header rows, then one row for each j from 0 to plot_width inclusive, hence the + 1.
    ASSERT_EQ(rows.size(), 3u + static_cast<std::size_t>(diagram.plot_width()) + 1);
    EXPECT_EQ(rows[1][0], "# T_s=2.50000000000000000000e-01");
    EXPECT_EQ(rows[2], (std::vector<std::string>{"j", "t_s", "U", "u_F", "u_T"}));
    for (int j = 0; j <= diagram.plot_width(); ++j) {
        const auto& row = rows[static_cast<std::size_t>(3 + j)];
        ASSERT_EQ(row.size(), 5u) << j;
        // Only the u_T column, the sinc sum, is checked here.
        EXPECT_EQ(Number(row[4]), Sinc_rebuilt_at(samples, diagram.t_of_sample(j))) << j;
    }
}

// Refused with the window's message and status 2, no output written.
TEST(ExportSampling, BadAmountsAreRefusedWithTheWindowsMessages)
{
    SupportTable table;
    Load_signal(table, 0);
    // The DFT-length messages depend on the sample count, so they are built from the same pulse
    // and interval that "--function 1 --sample 0.1" gives the tool.
    const int samples = Sample_pulse(table, 10).Count();  // 21
    const struct {
        std::string args;
        std::string message;
    } refused[] = {
        {"--sample 0.6 --csv -", Judge_sample_interval_text("0.6").message},
        {"--sample 0 --csv -", Judge_sample_interval_text("0").message},
        {"--sample 0.123 --csv -", Judge_sample_interval_text("0.123").message},
        {"--sample zehn --csv -", Judge_sample_interval_text("zehn").message},
        {"--sample 0.1 --dft 20 --csv -", Judge_dft_length_text("20", samples).message},
        {"--sample 0.1 --dft 4097 --csv -", Judge_dft_length_text("4097", samples).message},
        {"--sample 0.1 --dft 64.5 --csv -", Judge_dft_length_text("64.5", samples).message},
        {"--sample 0.1 --dft x --csv -", Judge_dft_length_text("x", samples).message},
        {"--dft 64 --csv -", "--dft gilt nur zusammen mit --sample, ohne --rebuild."},
        {"--sample 0.1 --image /tmp/nie.png", "--sample gilt nur zusammen mit --csv."},
        {"--csv - --sample", "Zur Option --sample fehlt der Wert."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        std::string message = r.message;
        // Each '\r' in an expected message becomes '\n' before the comparison with the tool's
        // error text.
        for (char& c : message) {
            if (c == '\r') c = '\n';
        }
        // With want_err, out is stderr alone, so the message plus one newline must be all of it.
        const ToolRun run = Export("--function 1 " + r.args, true);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, message + "\n");
    }
}

}  // namespace
