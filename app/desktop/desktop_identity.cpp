// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/desktop_identity.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>


const char* const desktop_app_id = MIRAFELD_APP_ID;

namespace {

void Set_window_icon()
{
    // The icon sizes are built in below :/icons/NxN/ (see packaging/icons.cmake).
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    const QString file = QString::fromLatin1(desktop_app_id) + QStringLiteral(".png");
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        // Read as PNG, with Qt's own reader: guessing the format would load every image
        // format plug-in at start-up.
        QImageReader reader(sizes.filePath(size + u'/' + file), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull()) icon = QIcon::fromTheme(QString::fromLatin1(desktop_app_id));
    QGuiApplication::setWindowIcon(icon);
}

// Sets the icon once the widget it watches has been painted, then goes.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QObject& widget) : QObject(&widget) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen.
            QTimer::singleShot(0, this, [this] {
                Set_window_icon();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void Set_desktop_names()
{
    // The window class X11 reports (and StartupWMClass matches) follows the application name.
    QGuiApplication::setApplicationName(QStringLiteral("mirafeld"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop_app_id));
}

void Set_desktop_identity()
{
    Set_desktop_names();
    Set_window_icon();
}

void Set_window_icon_after_first_paint(QObject& widget)
{
    new IconAfterFirstPaint(widget);
}
