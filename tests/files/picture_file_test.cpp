// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the picture of a table to a PNG or BMP file.
#include "files/picture_file.h"

#include <string>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/diagram_pixels.h"

namespace {

// Each test gets its own fresh temporary directory, so Files() sees only what that test wrote, and
// each writes the same table, Predefined_table(0).
class ExportImage : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    // Lists regular files only, so an empty list means Write_picture_file left nothing behind, not
    // even a partly written file.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    SupportTable table_ = Predefined_table(0);
    std::string error_;
};

TEST_F(ExportImage, WritesThePictureAreaAsPngOrBmpByTheEnding)
{
    struct Case {
        const char* name;
        bool invert;
        const char* format;
    };
    // The ending picks the format whatever its case. The reader's format() checks the bytes
    // themselves, so a PNG named .bmp would fail.
    const Case cases[] = {{"bild.png", false, "png"}, {"BILD.BMP", true, "bmp"},
                          {"bild.Png", false, "png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Write_picture_file(table_, true, c.invert, Path(c.name), error_)) << error_;
        QImageReader reader(QString::fromStdString(Path(c.name)));
        EXPECT_EQ(reader.format(), c.format);
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(806, 714));
        // Client column 210 is the left frame of the time diagrams (down to row 713), 600 the
        // left and 1015 the right frame of the spectrum (down to row 712).
        const TColor draw = c.invert ? clWhite : clBlack;
        const TColor background = c.invert ? clBlack : clWhite;
        // Image columns are client columns minus 210, because the image starts at the time
        // diagrams' left frame. Client 600 is image column 390, and client 1015 is column 805, the
        // last of 806.
        for (int y : {0, 100, 500, 712}) {
            EXPECT_EQ(Pixel(image, 0, y), draw);
            EXPECT_EQ(Pixel(image, 600 - 210, y), draw);
            EXPECT_EQ(Pixel(image, 1015 - 210, y), draw);
        }
        // Row 713 is the last row. Only the time-diagram frame reaches it, so column 390 shows
        // background there.
        EXPECT_EQ(Pixel(image, 0, 713), draw);
        EXPECT_EQ(Pixel(image, 600 - 210, 713), background);
        EXPECT_EQ(Pixel(image, 1, 100), background);
        EXPECT_EQ(Pixel(image, 300 - 210, 454), signal_colour);
    }
}

// "bild" has no ending, and "bild.png.txt" shows that only the last ending counts.
TEST_F(ExportImage, RefusesAnUnknownEndingAndWritesNothing)
{
    for (const char* name : {"bild.jpg", "bild", "bild.png.txt"}) {
        SCOPED_TRACE(name);
        // Cleared each round so that find checks this call's message, not one left from the round
        // before.
        error_.clear();
        EXPECT_FALSE(Write_picture_file(table_, true, false, Path(name), error_));
        EXPECT_NE(error_.find("Dateiendung"), std::string::npos) << error_;
    }
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(ExportImage, ReportsAFileThatCannotBeWrittenAndLeavesNoneBehind)
{
    // The subfolder "fehlt" is never made, so the file cannot be opened. The message must name the
    // path as given.
    const std::string path = Path("fehlt/bild.png");
    EXPECT_FALSE(Write_picture_file(table_, false, false, path, error_));
    EXPECT_NE(error_.find("fehlt/bild.png"), std::string::npos) << error_;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_TRUE(Files().isEmpty());
}

}  // namespace
