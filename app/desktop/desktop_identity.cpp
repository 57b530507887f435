// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/desktop_identity.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

const char* const desktop_app_id = MIRAFELD_APP_ID;

void Set_desktop_identity()
{
    // The window class X11 reports (and StartupWMClass matches) follows the application name.
    QGuiApplication::setApplicationName(QStringLiteral("mirafeld"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktop_app_id));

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
