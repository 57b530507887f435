// SPDX-License-Identifier: GPL-3.0-or-later
// "Eigenschaften" in the window: each operation gives the table the library gives, drawn, as one
// step of the history, with the theorem's prediction shown until the table changes again;
// refused operations and amounts leave the table with their box.
#include "app/picture/pulse_operations.h"

#include <memory>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "canvas/picture.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/app/painted_over.h"
#include "tests/table_of.h"

namespace {

class PulseOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseOperations::Set_amount_asker([this](QWidget*, TableOperationKind) { return amount; });
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return TModalResult::mrOk;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
    }

    void TearDown() override
    {
        form.reset();
        PulseOperations::Set_amount_asker({});
        Set_message_answerer({});
    }

    void Pick(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        form->CBchange();
    }

    // Pixels of area (the spectrum side and the strip below it) where the screen differs from
    // the picture, the scale switch lying over it left out.
    int Painted_over(const QRegion& area = PredictionView::Area()) { return ::Painted_over(*form, area); }

    std::unique_ptr<TForm1> form;
    std::optional<QString> amount;
    std::vector<MessageRequest> boxes;
};

TEST_F(PulseOperationsTest, EachOperationIsOneStepWithItsPrediction)
{
    PulseOperations& operations = form->Operations();
    const struct {
        QAction* action;
        const char* amount;
        TableOperation op;
        const char* theorem;
    } cases[] = {
        {operations.shift_action, "0,1", {TableOperationKind::shift, 0.1L}, "Verschiebungssatz"},
        {operations.stretch_action, "0.5", {TableOperationKind::stretch, 0.5L}, "hnlichkeitssatz"},
        {operations.mirror_action, nullptr, {TableOperationKind::mirror, 0.0L}, "Zeitumkehr"},
        {operations.gain_action, "-0.5", {TableOperationKind::gain, -0.5L}, "Linearit"},
    };
    for (const int function : {1, 5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "function " << function << ", " << c.theorem);
            Pick(function);
            const SupportTable before = form->Table();
            SupportTable expected = before;
            ASSERT_EQ(Apply_operation(expected, c.op), std::nullopt);
            amount = c.amount != nullptr ? std::optional<QString>(QString::fromLatin1(c.amount)) : std::nullopt;
            c.action->trigger();
            ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
            EXPECT_TRUE(Same_table(form->Table(), expected));
            EXPECT_EQ(form->CBwahl->currentIndex(), -1);
            EXPECT_EQ(form->Picture(), Expected_picture_of(expected, form->Display()));

            // The dashed curves come with the picture, the line with its deviation once the
            // picture is on the screen.
            const PredictionView& prediction = operations.Prediction();
            ASSERT_TRUE(prediction.Shown());
            EXPECT_TRUE(prediction.Line().isEmpty()) << "the redraw measured the deviation";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prediction.Line().isEmpty(); }, 30000));
            EXPECT_LT(prediction.Prediction()->deviation, 1e-12L);
            EXPECT_TRUE(prediction.Line().contains(QString::fromUtf8(c.theorem))) << prediction.Line().toStdString();
            EXPECT_GT(Painted_over(), 500);
            EXPECT_GT(Painted_over(prediction.Line_box()), 50) << "the line is not on the screen";
            // Naming what was done makes the line longer: it still lies wholly in the picture.
            EXPECT_GE(prediction.Line_box().left(), picture_area.left()) << prediction.Line().toStdString();

            // The scale switch keeps the prediction and its line, in the new scale (the peak
            // in dB as the new spectrum has it).
            QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
            EXPECT_TRUE(prediction.Shown());
            EXPECT_FALSE(prediction.Line().isEmpty());
            EXPECT_LT(prediction.Prediction()->deviation, 1e-12L);
            EXPECT_NEAR(prediction.Prediction()->spectrum.U_abs_max, form->Current_spectrum().U_abs_max, 1e-9L);
            QTest::mouseClick(form->RGlinear->Button(0), Qt::LeftButton, {}, QPoint(4, 8));

            // One step back is the table before, and the prediction goes with the change. (An
            // even pulse mirrored is the same table: no step.)
            if (Same_points(expected, before)) continue;
            ASSERT_TRUE(form->Undo());
            EXPECT_TRUE(Same_table(form->Table(), before));
            EXPECT_FALSE(prediction.Shown());
        }
    }
}

TEST_F(PulseOperationsTest, SwitchedOffThePredictionIsNotDrawn)
{
    PulseOperations& operations = form->Operations();
    Pick(4);
    operations.mirror_action->trigger();
    ASSERT_TRUE(operations.Prediction().Shown());
    operations.predict_action->setChecked(false);
    EXPECT_FALSE(operations.Prediction().Shown());
    QTest::mouseMove(form.get(), QPoint(100, 300));
    EXPECT_EQ(Painted_over(), 0);
    operations.predict_action->setChecked(true);
    EXPECT_TRUE(operations.Prediction().Shown());
}

// A refused amount or result: its box, and the table, the picture and the history stay.
TEST_F(PulseOperationsTest, RefusalsLeaveTheTable)
{
    PulseOperations& operations = form->Operations();
    const struct {
        QAction* action;
        const char* amount;
    } cases[] = {
        {operations.shift_action, "0.5"},  // the rectangle's end beyond +1 s
        {operations.stretch_action, "2"},  // likewise
        {operations.stretch_action, "0"},  // no stretch factor
        {operations.gain_action, "abc"},   // no number
        {operations.gain_action, "0"},     // no gain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        Pick(0);
        const SupportTable before = form->Table();
        const QImage picture = form->Picture().copy();
        const bool could_undo = form->History().Can_undo();
        boxes.clear();
        amount = QString::fromLatin1(c.amount);
        c.action->trigger();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
        EXPECT_FALSE(boxes[0].text.isEmpty());
        EXPECT_TRUE(Same_table(form->Table(), before));
        EXPECT_EQ(form->Picture(), picture);
        EXPECT_EQ(form->History().Can_undo(), could_undo);
        EXPECT_FALSE(operations.Prediction().Shown());
    }
    // Cancelled: nothing at all.
    boxes.clear();
    amount.reset();
    const SupportTable before = form->Table();
    operations.shift_action->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Same_table(form->Table(), before));
}

}  // namespace
