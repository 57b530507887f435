// SPDX-License-Identifier: GPL-3.0-or-later
// The picture at a higher resolution: Write_picture_file's scale and mirafeld-export --scale.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/diagram_pixels.h"
#include "files/picture_file.h"

namespace {

TEST(ExportScale, PictureAtScale2IsTheAreaAtTwiceTheResolution)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("bild.png")).toStdString();
    std::string error;
    ASSERT_TRUE(Write_picture_file(Predefined_table(0), true, false, path, error, 2.0)) << error;
    const QImage image = QImageReader(QString::fromStdString(path)).read();
    ASSERT_EQ(image.size(), QSize(1612, 1428));
    // The frames of the 1x picture (columns 0, 390 and 805 of the area), two device pixels wide.
    for (const int y : {0, 200, 1000, 1424}) {
        SCOPED_TRACE(y);
        for (const int x : {0, 1, 780, 781, 1610, 1611}) EXPECT_EQ(Pixel(image, x, y), clBlack) << x;
    }
    for (const int y : {200, 1000}) {
        EXPECT_EQ(Pixel(image, 2, y), clWhite);
        EXPECT_EQ(Pixel(image, 782, y), clWhite);
    }
    // The U(t) line along the top of the rectangle (1x: client column 300, row 454).
    EXPECT_EQ(Pixel(image, (300 - 210) * 2, 454 * 2), signal_colour);
}

// Runs mirafeld-export with arguments; returns its exit status.
int Export(const std::string& args)
{
    const int raw = std::system((std::string(MIRAFELD_EXPORT) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ExportScale, ScaleOptionSizesTheImageAndRefusesWhatItCannotDraw)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.png"));
    const std::string quoted = " '" + file.toStdString() + "'";
    struct Case {
        const char* scale;
        QSize size;  // empty: refused with status 2, no file
    };
    // Hundredths, as the window zooms to fit a screen; finer ones are refused.
    const Case cases[] = {
        {"1.5", {1209, 1071}},
        {"2", {1612, 1428}},
        {"1", {806, 714}},
        {"1.47", {1185, 1050}},
        {"0.5", {}},
        {"9", {}},
        {"2x", {}},
        {"nan", {}},
        {"1.333", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        QFile::remove(file);
        const int status = Export(std::string("--function 5 --scale ") + c.scale + " --image" + quoted);
        if (c.size.isEmpty()) {
            EXPECT_EQ(status, 2);
            EXPECT_FALSE(QFileInfo::exists(file));
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(QImageReader(file).size(), c.size);
        }
    }
    EXPECT_EQ(Export("--function 5 --scale 2 --csv -"), 2) << "a scale without a picture";
}

}  // namespace
