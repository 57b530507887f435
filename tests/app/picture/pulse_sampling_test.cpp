// SPDX-License-Identifier: GPL-3.0-or-later
// "Abtastung" in the window: T and N judged with their boxes, the view's values the ones
// mirafeld-export writes, the view kept across changes of the table, and the table, the picture
// and the undo history left alone.
#include "app/picture/pulse_sampling.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/app/painted_over.h"

namespace {

// The CSV mirafeld-export writes for args, as rows of cells.
std::vector<std::vector<std::string>> Export_rows(const std::string& args)
{
    // The command is the export program from the MIRAFELD_EXPORT_PROGRAM macro followed by args,
    // with stderr sent to /dev/null so that only what the program writes to stdout (the trailing
    // "-" in the callers' args) comes through the pipe.
    const std::string command = std::string(MIRAFELD_EXPORT_PROGRAM) + " " + args + " 2>/dev/null";
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the pipe cannot be opened, the result is no rows, and the callers' size assertions then
    // fail.
    if (pipe == nullptr) return {};
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0, appending exactly n bytes each time, so
    // output of any length is collected.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // A nonzero status from pclose also gives no rows, so output from a failed run is never
    // parsed.
    if (::pclose(pipe) != 0) return {};
    std::vector<std::vector<std::string>> rows;
    // Empty lines, including the one after the final newline, are dropped, and each line is split
    // at every comma, so a cell is taken as it stands.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        std::vector<std::string> cells;
        for (const QString& cell : line.split(QLatin1Char(','))) cells.push_back(cell.toStdString());
        rows.push_back(cells);
    }
    return rows;
}

// No end pointer is checked, so a cell that is not a number reads as 0; callers compare the result
// exactly against the view's long double values.
long double Number(const std::string& cell) { return std::strtold(cell.c_str(), nullptr); }

class PulseSamplingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The asker returns whatever texts holds at that moment; an empty optional plays the part
        // of a cancelled dialog.
        PulseSampling::Set_asker([this](QWidget*, const SamplingTexts&) { return texts; });
        // Every box is recorded and answered OK, so no modal dialog waits during a test.
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return TModalResult::mrOk;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
    }

    void TearDown() override
    {
        // The form goes first, then both hooks are reset to empty, so no later test sees this
        // fixture's lambdas.
        form.reset();
        PulseSampling::Set_asker({});
        Set_message_answerer({});
    }

    void Pick(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        // Setting the index alone is not enough: CBchange is what makes the window act on the new
        // choice.
        form->CBchange();
    }

    // T and N reach the sampling code exactly as typed here, decimal commas included, through the
    // asker installed in SetUp.
    void Ask(const char* T, const char* N)
    {
        texts = SamplingTexts{QString::fromUtf8(T), QString::fromUtf8(N)};
        form->Sampling().sample_action->trigger();
    }

    // Only differences inside SamplingView::Area are counted.
    int Painted_over() { return ::Painted_over(*form, SamplingView::Area()); }

    std::unique_ptr<TForm1> form;
    std::optional<SamplingTexts> texts;
    std::vector<MessageRequest> boxes;
};

TEST_F(PulseSamplingTest, BadAmountsAreRefusedWithTheirBox)
{
    Pick(0);  // 21 samples at 0.1 s
    const SamplingView& view = form->Sampling().View();
    const struct {
        const char* T;
        const char* N;
        std::string message;
    } cases[] = {
        {"0.6", "", Judge_sample_interval_text("0.6").message},
        {"0,015", "", Judge_sample_interval_text("0,015").message},
        {"abc", "", Judge_sample_interval_text("abc").message},
        {"0.1", "20", Judge_dft_length_text("20", 21).message},
        {"0.1", "5000", Judge_dft_length_text("5000", 21).message},
        {"0.1", "64,5", Judge_dft_length_text("64,5", 21).message},
    };
    // Each expected text comes from the same judging functions, with N judged against the 21
    // samples of function 0, so the box must carry exactly that message.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.T << " / " << c.N);
        boxes.clear();
        Ask(c.T, c.N);
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes[0].text, QString::fromStdString(c.message));
        EXPECT_FALSE(view.Shown());
        // The show toggle stays disabled while no sampling has been accepted.
        EXPECT_FALSE(form->Sampling().show_action->isEnabled());
    }
    // Cancelled: nothing.
    boxes.clear();
    texts.reset();
    form->Sampling().sample_action->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(view.Shown());
}

// What the window shows are the numbers the export writes, bit for bit.
TEST_F(PulseSamplingTest, ViewShowsTheExportsValues)
{
    // Combo index 9 is the export's --function 10 below, that is, the index plus one.
    Pick(9);  // the triangle of 2 s
    Ask("0,25", "");
    ASSERT_TRUE(boxes.empty());
    const SamplingView& view = form->Sampling().View();
    ASSERT_TRUE(view.Shown());
    const SampledSpectrum& values = *view.Values();
    // 2 s at 0.25 s gives 8 intervals and so 9 samples; with N left empty, the DFT length equals
    // the sample count.
    EXPECT_EQ(values.samples.Count(), 9);
    EXPECT_EQ(values.N, 9);

    const auto rows = Export_rows("--function 10 --sample 0.25 --dft 9 --csv -");
    // Row layout: 4 leading rows, n_omega spectrum rows (indices 4 to 3 + n_omega), 2 more rows,
    // then one row per DFT bin.
    ASSERT_EQ(rows.size(), 4u + n_omega + 2u + 9u);
    // The aliasing value is the third row's first cell, with its first 11 characters skipped.
    EXPECT_EQ(Number(rows[2][0].substr(11)), values.aliasing);
    for (int k = 1; k <= n_omega; ++k) {
        const auto& row = rows[static_cast<std::size_t>(3 + k)];
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(Number(row[5]), values.sampled[k].real()) << k;
        EXPECT_EQ(Number(row[6]), values.sampled[k].imag()) << k;
    }
    for (int k = 0; k < 9; ++k) {
        const auto& row = rows[static_cast<std::size_t>(4 + n_omega + 2 + k)];
        EXPECT_EQ(Number(row[2]), values.dft[static_cast<std::size_t>(k)].real()) << k;
        EXPECT_EQ(Number(row[3]), values.dft[static_cast<std::size_t>(k)].imag()) << k;
    }
    const auto rebuilt = Export_rows("--function 10 --rebuild 5 --sample 0.25 --csv -");
    // The rebuild output has 3 leading rows, then one row per view column; column 4 of each is
    // compared with Rebuilt().
    ASSERT_EQ(rebuilt.size(), 3u + SamplingView::column_count);
    for (int j = 0; j < SamplingView::column_count; ++j)
        EXPECT_EQ(Number(rebuilt[static_cast<std::size_t>(3 + j)][4]), view.Rebuilt()[static_cast<std::size_t>(j)]) << j;

    // A longer DFT: zero padding.
    Ask("0.25", "64");
    // 64 is well above the 9 samples, so the DFT is padded with zeros.
    EXPECT_EQ(view.Values()->N, 64);
    EXPECT_TRUE(view.Line().contains(QStringLiteral("N = 64"))) << view.Line().toStdString();
}

// The view stays while the table changes and follows it; the table, its picture and the undo
// history are not touched; the toggle switches it off and on.
TEST_F(PulseSamplingTest, ViewFollowsTheTableAndLeavesTableAndHistoryAlone)
{
    Pick(0);
    const SupportTable first = form->Table();
    // Recorded before sampling, so that the test can show sampling adds no undo step.
    const bool could_undo = form->History().Can_undo();
    const QImage picture = form->Picture().copy();
    Ask("0.1", "");
    const SamplingView& view = form->Sampling().View();
    ASSERT_TRUE(view.Shown());
    EXPECT_EQ(form->Picture(), picture);
    EXPECT_EQ(form->History().Can_undo(), could_undo);
    EXPECT_GT(Painted_over(), 1000);

    Pick(9);
    ASSERT_TRUE(view.Shown());
    // The view recomputes its samples from the new table instead of keeping the old ones.
    EXPECT_EQ(view.Values()->samples.u, Sample_pulse(form->Table(), 10).u);
    EXPECT_EQ(form->Picture(), Expected_picture_of(form->Table(), form->Display()));

    // One undo is the change of the pulse; the sampling was none.
    ASSERT_TRUE(form->Undo());
    EXPECT_TRUE(Same_points(form->Table(), first));
    // After one undo, Can_undo is back to its value before any of this, so changing the pulse was
    // the only step.
    EXPECT_EQ(form->History().Can_undo(), could_undo);
    EXPECT_EQ(view.Values()->samples.u, Sample_pulse(first, 10).u);

    form->Sampling().show_action->setChecked(false);
    EXPECT_FALSE(view.Shown());
    QTest::mouseMove(form.get(), QPoint(100, 300));
    // With the view switched off, after a mouse move over the window, no pixel in its area differs
    // from the picture.
    EXPECT_EQ(Painted_over(), 0);
    form->Sampling().show_action->setChecked(true);
    EXPECT_TRUE(view.Shown());
}

}  // namespace
