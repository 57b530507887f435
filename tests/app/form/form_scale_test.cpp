// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled by QT_SCALE_FACTOR (2 unless set; ctest runs it at 1.5 and 2):
// the picture is drawn at the screen's resolution and shown pixel for pixel, while the form keeps
// its logical size and coordinates.
#include "app/form/form1.h"

#include <cmath>
#include <memory>

#include <clocale>

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/radio_group.h"
#include "canvas/picture.h"
#include "spectrum/spectrum_diagrams.h"
#include "tests/app/open_form.h"
#include "tests/offscreen_screen.h"
#include "timeplot/time_diagrams.h"

namespace {

QImage Expected_picture(unsigned k, const DisplayState& display, double scale)
{
    SupportTable table;
    Load_signal(table, k);
    Spectrum spectrum;
    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Paint_background(canvas, display, client_width, client_height);
    Draw_time_signal(canvas, table, display);
    Draw_spectrum(canvas, table, display, spectrum);
    return image;
}

class FormScale : public ::testing::Test {
protected:
    void SetUp() override
    {
        scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
        ASSERT_GT(scale, 1.0);
        Set_message_answerer([](const MessageRequest&) { return TModalResult::mrYes; });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
    }
    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
    }

    // Device pixels of the shown window that differ from the picture, right of the panel and
    // outside the scale switch.
    long Shown_differing() const
    {
        const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), form->Picture().size());
        const QRectF switch_area(QPointF(form->RGlinear->geometry().topLeft()) * scale - QPointF(1, 1),
                                 QSizeF(form->RGlinear->size()) * scale + QSizeF(2, 2));
        long differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = static_cast<int>(std::ceil(210 * scale)); x < shown.width(); ++x)
                if (!switch_area.contains(QPointF(x, y)) &&
                    (shown.pixel(x, y) & 0xFFFFFF) != (form->Picture().pixel(x, y) & 0xFFFFFF))
                    ++differing;
        return differing;
    }

    double scale = 1.0;
    std::unique_ptr<TForm1> form;
};

TEST_F(FormScale, PictureIsDrawnAtTheScreensResolutionAndShownPixelForPixel)
{
    EXPECT_EQ(form->devicePixelRatioF(), scale);
    // The form's own coordinates stay those of the designed client area.
    EXPECT_EQ(form->size(), QSize(1019, 734));
    EXPECT_EQ(form->RGlinear->geometry(), QRect(743, 587, 250, 30));

    const QImage& picture = form->Picture();
    EXPECT_EQ(picture.devicePixelRatio(), scale);
    EXPECT_EQ(picture.size(), QSize(static_cast<int>(std::ceil(1019 * scale)), static_cast<int>(std::ceil(734 * scale))));
    EXPECT_EQ(picture, Expected_picture(0, DisplayState{}, scale));
    EXPECT_EQ(Shown_differing(), 0);

    // The redraw cycle draws at the same scale.
    form->BhintergrundClick();
    const DisplayState inverted{false, clWhite, true};
    EXPECT_EQ(form->Picture(), Expected_picture(0, inverted, scale));
    EXPECT_EQ(Shown_differing(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // A screen on which the window fits at either scale.
    Use_offscreen_screen(2560, 1600);
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
