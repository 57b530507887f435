// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld without a display: which environments and arguments count as one, and the real
// program's German message and exit status where there is none or it cannot be reached.
#include <map>
#include <string>
#include <vector>

#include <QProcess>

#include <gtest/gtest.h>

#include "app/desktop/display_check.h"

namespace {

TEST(DisplayCheck, NamedByTheEnvironmentOrQtsOptions)
{
    const struct {
        std::map<std::string, std::string> env;
        std::vector<const char*> argv;
        bool named;
    } cases[] = {
        {{}, {"mirafeld"}, false},
        {{{"DISPLAY", ":0"}}, {"mirafeld"}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"mirafeld"}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {"mirafeld"}, true},
        // Set but empty is what `DISPLAY= mirafeld` gives: no display.
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, {"mirafeld"}, false},
        {{{"HOME", "/root"}, {"TERM", "xterm"}}, {"mirafeld"}, false},
        {{}, {"mirafeld", "-platform", "offscreen"}, true},
        {{}, {"mirafeld", "--platform", "vnc"}, true},
        {{}, {"mirafeld", "-display", ":1"}, true},
        // An option without its value, or a value without its option, names nothing.
        {{}, {"mirafeld", "-platform"}, false},
        {{}, {"mirafeld", "offscreen", "-style", "fusion"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.argv.back()) + " with " + std::to_string(c.env.size()) + " variables");
        const Environment env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Display_named(static_cast<int>(c.argv.size()), c.argv.data(), env), c.named);
    }
}

TEST(DisplayCheck, TheProgramSaysSoInGermanAndEndsWithOne)
{
    const struct {
        const char* what;
        const char* display;  // nullptr: no DISPLAY at all
        const char* reason;
    } cases[] = {
        {"no display", nullptr, "Keine Anzeige gefunden"},
        // A display named that no server answers on: Qt's own abort is caught.
        {"unreachable display", ":9731", "Die Anzeige ist nicht erreichbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QLatin1String(name));
        }
        if (c.display != nullptr) env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(MIRAFELD_PROGRAM), {});
        ASSERT_TRUE(process.waitForFinished(60000));
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(process.exitCode(), 1) << err;
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("mirafeld-export --function 1 --csv"), std::string::npos) << err;
        // Not Qt's advice to reinstall the program.
        EXPECT_EQ(err.find("einstall"), std::string::npos) << err;
    }
}

}  // namespace
