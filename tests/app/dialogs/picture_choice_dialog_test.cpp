// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks what picture to save or copy: the last choice shown at first, the sizes
// it names, and what OK and Escape return.
#include "app/dialogs/picture_choice_dialog.h"

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs Ask_picture_choice with act applied to its dialog once it is open.
std::optional<PictureChoice> Ask_with(const PictureChoice& last, double screen_scale,
                                      const std::function<void(QDialog&)>& act)
{
    // acted keeps act to a single run: the timer fires every 20 ms for as long as the dialog stays
    // open, but the clicks must happen only once.
    bool acted = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // activeModalWidget is null until Ask_picture_choice's dialog is shown, so the early ticks
        // do nothing.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || acted) return;
        acted = true;
        act(*dialog);
    });
    // The timer has to start before the call, because Ask_picture_choice blocks in the dialog's
    // own event loop, which is what delivers the timer's ticks.
    timer.start(20);
    const std::optional<PictureChoice> choice = Ask_picture_choice(nullptr, QStringLiteral("Bild kopieren"), last, screen_scale);
    // If this fails, the dialog never became the active modal widget, so act never ran.
    EXPECT_TRUE(acted);
    return choice;
}

QButtonGroup* Group(QDialog& dialog, const char* name)
{
    // The groups are looked up by object name, so these names must match the names the dialog
    // gives them.
    return dialog.findChild<QButtonGroup*>(QString::fromLatin1(name));
}

QPushButton* Button(QDialog& dialog, const QString& text)
{
    // Buttons are matched by their visible text, so a label change in the dialog makes this return
    // null.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(PictureChoiceDialog, StartsAtTheLastChoiceAndReturnsTheOneClicked)
{
    const struct {
        PictureChoice last;
        int click_content;     // button to click, -1: none
        int click_resolution;  // 0..3 for 1x, 2x, 3x, the screen's; -1: none
        PictureChoice expected;
    } cases[] = {
        {{false, 1}, -1, -1, {false, 1}},
        {{true, 3}, -1, -1, {true, 3}},
        {{true, 0}, 0, 1, {false, 2}},
        {{false, 2}, 1, 3, {true, 0}},
    };
    for (const auto& c : cases) {
        // The trace packs both clicks into one number: content 1 and resolution 3 give 13, and no
        // clicks give -11.
        SCOPED_TRACE(c.click_content * 10 + c.click_resolution);
        const std::optional<PictureChoice> choice = Ask_with(c.last, 1.5, [&c](QDialog& dialog) {
            QButtonGroup* content = Group(dialog, "Inhalt");
            QButtonGroup* resolution = Group(dialog, "Aufloesung");
            ASSERT_TRUE(content != nullptr && resolution != nullptr);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bild kopieren"));
            EXPECT_EQ(content->checkedId(), c.last.as_shown ? 1 : 0);
            // The screen's scale (resolution 0) sits at id 3, and resolution n sits at id n-1. For
            // example, a last choice of {true, 3} expects id 2.
            const int last_resolution = c.last.resolution == 0 ? 3 : c.last.resolution - 1;
            EXPECT_EQ(resolution->checkedId(), last_resolution);
            // Content id 0 is not-as-shown and id 1 is as-shown. So clicking 0 and then resolution
            // 1 gives {false, 2}.
            if (c.click_content >= 0) QTest::mouseClick(content->button(c.click_content), Qt::LeftButton, {}, QPoint(4, 6));
            if (c.click_resolution >= 0)
                QTest::mouseClick(resolution->button(c.click_resolution), Qt::LeftButton, {}, QPoint(4, 6));
            QTest::mouseClick(Button(dialog, QStringLiteral("OK")), Qt::LeftButton);
        });
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(*choice, c.expected);
    }
}

TEST(PictureChoiceDialog, NamesEachResolutionsSize)
{
    std::optional<PictureChoice> choice = Ask_with({}, 1.5, [](QDialog& dialog) {
        QButtonGroup* resolution = Group(dialog, "Aufloesung");
        ASSERT_NE(resolution, nullptr);
        // 1x is 806 x 714, and 2x and 3x multiply it. The screen's factor of 1.5 gives 806*1.5 =
        // 1209 and 714*1.5 = 1071.
        const char* sizes[] = {"806 x 714 Pixel", "1612 x 1428 Pixel", "2418 x 2142 Pixel",
                               "1.5-fach, 1209 x 1071 Pixel"};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(resolution->button(i)->text().contains(QString::fromLatin1(sizes[i])))
                << resolution->button(i)->text().toStdString();
        // Escape rejects the dialog, so the call returns an empty optional.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(choice.has_value()) << "Escape cancels";
    choice = Ask_with({}, 1.0, [](QDialog& dialog) {
        // The second run, at scale 1.0, checks that Abbrechen cancels as well.
        QTest::mouseClick(Button(dialog, QStringLiteral("Abbrechen")), Qt::LeftButton);
    });
    EXPECT_FALSE(choice.has_value());
}

}  // namespace
