// SPDX-License-Identifier: GPL-3.0-or-later
// How the desktop meets the program: --help and --version of both programs (answered without a
// display), the desktop file name and the built-in window icon.
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QIcon>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "app/desktop/command_line.h"
#include "app/desktop/desktop_identity.h"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs program with args and no display at all: no X display, no Qt platform chosen.
Outcome Without_display(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(30000)) return {-1, {}, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutADisplay)
{
    const struct {
        const char* program;
        const char* arg;
        std::string out_starts_with;
    } cases[] = {
        {MIRAFELD_PROGRAM, "--version", "mirafeld " MIRAFELD_VERSION "\n"},
        {MIRAFELD_PROGRAM, "--help", "Aufruf: mirafeld [--help | --version | DATEI.puls]\n"},
        {MIRAFELD_PROGRAM, "-h", "Aufruf: mirafeld [--help | --version | DATEI.puls]\n"},
        {MIRAFELD_EXPORT_PROGRAM, "--version", "mirafeld-export " MIRAFELD_VERSION "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arg);
        const Outcome run = Without_display(QString::fromUtf8(c.program), {QString::fromUtf8(c.arg)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.substr(0, c.out_starts_with.size()), c.out_starts_with);
        EXPECT_EQ(run.err, "");
    }
    // The version alone is the whole answer, as scripts read it.
    EXPECT_EQ(Without_display(QStringLiteral(MIRAFELD_PROGRAM), {QStringLiteral("--version")}).out,
              "mirafeld " MIRAFELD_VERSION "\n");
}

TEST(CommandLine, EverythingElseOpensTheWindowAndIsLeftToQt)
{
    const struct {
        std::vector<const char*> argv;
    } cases[] = {
        {{"mirafeld"}},
        {{"mirafeld", "-platform", "offscreen"}},
        {{"mirafeld", "--display", ":1", "-style", "fusion"}},
        {{"mirafeld", "--helps", "-version", "version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.size());
        std::ostringstream out;
        EXPECT_EQ(Answer_command_line(static_cast<int>(c.argv.size()), c.argv.data(), out), std::nullopt);
        EXPECT_EQ(out.str(), "");
    }
    // --help wins wherever it stands among Qt's options.
    const char* const argv[] = {"mirafeld", "-platform", "offscreen", "--help"};
    std::ostringstream out;
    EXPECT_EQ(Answer_command_line(4, argv, out), 0);
    EXPECT_NE(out.str().find("--version  die Versionsnummer"), std::string::npos);
}

TEST(CommandLine, MoreThanOneFileIsToldThatOnlyTheFirstOpens)
{
    const struct {
        std::vector<std::string> files;
        std::string note;
    } cases[] = {
        {{}, ""},
        {{"a.puls"}, ""},
        {{"a.puls", "b.puls"},
         "Es wird nur eine Datei ge\u00f6ffnet, die erste: \"a.puls\". Nicht ge\u00f6ffnet wird \"b.puls\".\n"},
        {{"a.puls", "b.puls", "c.puls"},
         "Es wird nur eine Datei ge\u00f6ffnet, die erste: \"a.puls\". Nicht ge\u00f6ffnet werden die 2 weiteren.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.size());
        EXPECT_EQ(Extra_files_note(c.files), c.note);
    }
}

// How many threads of process pid hold SIGTERM, and how many it has.
struct Holding {
    int holding = 0;
    int threads = 0;
};

Holding Threads_holding_sigterm(qint64 pid)
{
    Holding h;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("SigBlk:")) continue;
            ++h.threads;
            if ((line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0) ++h.holding;
        }
    }
    return h;
}

// The running window holds SIGTERM in every thread, its Qt threads included, but the one that
// waits for it (and removes a save's hidden file before the window ends), and still ends by it;
// given two files, it says that it opens only the first.
TEST(CommandLine, TheWindowHoldsTheEndingSignalsInEveryThreadAndOpensOneFile)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MIRAFELD_PROGRAM),
                  {QStringLiteral("/nicht/da/a.puls"), QStringLiteral("/nicht/da/b.puls")});
    ASSERT_TRUE(process.waitForStarted(30000));
    const std::string note = "Es wird nur eine Datei ge\u00f6ffnet, die erste: \"/nicht/da/a.puls\".";
    std::string err;
    for (int wait = 0; wait < 3000 && err.find(note) == std::string::npos; ++wait) {
        process.waitForReadyRead(10);
        err += process.readAllStandardError().toStdString();
    }
    EXPECT_NE(err.find(note), std::string::npos) << err;
    const Holding h = Threads_holding_sigterm(process.processId());  // the window is up
    EXPECT_GE(h.threads, 3);
    EXPECT_GE(h.holding, h.threads - 1) << h.threads << " threads";
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);  // ended by the signal
}

TEST(DesktopIdentity, NamesTheDesktopEntryAndCarriesTheIcon)
{
    Set_desktop_identity();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), MIRAFELD_APP_ID);
    EXPECT_EQ(std::string(desktop_app_id), MIRAFELD_APP_ID);
    // The X11 window class is the application name; the desktop entry's StartupWMClass says so.
    EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "mirafeld");

    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    if (!MIRAFELD_ICONS_BUILT) GTEST_SKIP() << "no icon sizes built in (rsvg-convert missing)";
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // The icon's own picture: an opaque middle, transparent corners.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

}  // namespace
