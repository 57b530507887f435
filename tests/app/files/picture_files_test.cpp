// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the window: the picture in the format its name asks for, written straight to it.
#include "app/files/picture_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "files/picture_file.h"

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PictureFiles, ThePictureHasTheFormatItsNameAsksForOrGetsPng)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SupportTable table;
    Load_signal(table, 4);
    DisplayState display;
    display.linear_scale = false;
    // The window writes what the export tool writes for the name it ends up with.
    const struct {
        const char* typed;
        const char* written;
        const char* magic;
    } cases[] = {
        {"bild.bmp", "bild.bmp", "BM"},
        {"BILD.BMP", "BILD.BMP", "BM"},
        {"bild.png", "bild.png", "\x89PNG"},
        {"bild", "bild.png", "\x89PNG"},
        {"bild.jpg", "bild.jpg.png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString reason;
        ASSERT_TRUE(Save_picture_png(dir.filePath(c.typed), table, display, reason))
            << reason.toStdString();
        const QByteArray bytes = Bytes(dir.filePath(c.written));
        EXPECT_TRUE(bytes.startsWith(c.magic));
        EXPECT_EQ(bytes.toStdString(),
                  Encode_picture(table, false, false,
                                 *Picture_format_of(dir.filePath(c.written).toStdString())));
    }
    QStringList expected;
    for (const auto& c : cases) expected << c.written;
    expected.removeDuplicates();
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST(PictureFiles, NoTemporaryFolderIsNeeded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // A temporary folder that takes nothing (a file, as a full disk would refuse a folder).
    const QString no_folder = dir.filePath(QStringLiteral("kein-ordner"));
    QFile(no_folder).open(QIODevice::WriteOnly);
    qputenv("TMPDIR", no_folder.toUtf8());
    SupportTable table;
    Load_signal(table, 0);
    QString reason;
    const bool saved = Save_picture_png(dir.filePath(QStringLiteral("bild.png")), table,
                                        DisplayState{}, reason);
    if (tmpdir.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", tmpdir);
    }
    EXPECT_TRUE(saved) << reason.toStdString();
    EXPECT_TRUE(Bytes(dir.filePath(QStringLiteral("bild.png"))).startsWith("\x89PNG"));
}

}  // namespace
