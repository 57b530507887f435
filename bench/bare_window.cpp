// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the start-up figures: a bare Qt Widgets window of the main window's client
// size at the same centred place, showing the first picture made by the same drawing code, and
// nothing else (no controls, no translator, no accessibility set-up).
//
//   bare_window        (timed by tests/app/start_probe like the program itself)
#include <utility>

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include "app/form/window_position.h"
#include "tests/app/expected_picture.h"

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(QImage image) : image_(std::move(image))
    {
        setFixedSize(client_width, client_height);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The probe names the window by this word in its caption.
        setWindowTitle(QStringLiteral("MIRAFELD bare window"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect().topLeft(), image_, event->rect());
    }

private:
    QImage image_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window(Expected_picture(0, DisplayState{}));
    // Without a window manager the client area is the outer frame: centred as the program's.
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    const WindowPosition at =
        Centred_position(display.width(), display.height(), client_width, client_height);
    window.move(display.x() + at.left, display.y() + at.top);
    window.show();
    return QApplication::exec();
}
