// SPDX-License-Identifier: GPL-3.0-or-later
// The MIME type of pulse files as a file manager sees it: Qt's MIME database over the package's
// XML, which must know a pulse file by its ending and by its first line.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>

#include <gtest/gtest.h>

#include "files/pulse_file.h"
#include "tests/file_bytes.h"

namespace {

const QString puls_type = QStringLiteral("application/x-mirafeld-puls");

class PulseMimeType : public ::testing::Test {
protected:
    // A data folder holding only the package's MIME file, searched before the system's; set
    // before the first QMimeDatabase of the process.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/mirafeld-mime-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "/mime/packages' '" + folder_ + "/home'").c_str()), 0);
        Put(folder_ + "/mime/packages/page.mirafeld.Mirafeld.xml", Slurp(MIRAFELD_MIME_XML));
        ::setenv("XDG_DATA_HOME", (folder_ + "/home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (folder_ + ":/usr/share").c_str(), 1);
    }
    static void TearDownTestSuite() { EXPECT_EQ(std::system(("rm -rf '" + folder_ + "'").c_str()), 0); }

    static std::string folder_;
};
std::string PulseMimeType::folder_;

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

TEST_F(PulseMimeType, ByEndingAndByFirstLine)
{
    QMimeDatabase db;
    const QMimeType by_name = db.mimeTypeForFile(QStringLiteral("vorlesung.puls"), QMimeDatabase::MatchExtension);
    EXPECT_EQ(by_name.name(), puls_type);
    EXPECT_TRUE(by_name.inherits(QStringLiteral("text/plain")));

    SupportTable table;
    Load_signal(table, 8);
    const std::string text = Pulse_file_text(table, 8);
    const struct {
        const char* what;
        std::string bytes;
        bool pulse;
    } cases[] = {
        {"as written", text, true},
        {"with a byte order mark", "\xEF\xBB\xBF" + text, true},
        {"CR LF", "# MIRAFELD-Puls 1\r\n-1 0\r\n", true},
        {"a CSV of the export", "# U_abs_max=1.0\n# U_range=1.0\nk,f_Hz\n", false},
        {"the magic further down", "#\n# MIRAFELD-Puls 1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(db.mimeTypeForData(Bytes(c.bytes)).name() == puls_type, c.pulse)
            << db.mimeTypeForData(Bytes(c.bytes)).name().toStdString();
    }
}

}  // namespace
