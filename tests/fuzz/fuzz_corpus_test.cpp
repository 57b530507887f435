// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fuzz/points_properties.h"
#include "fuzz/pulse_properties.h"
#include "fuzz/text_properties.h"

namespace {

namespace fs = std::filesystem;

// Runs check on every file of the corpus folder name; returns how many there were.
int Replay(const char* name, const std::function<std::string(std::string_view)>& check)
{
    // Files are read in whatever order the directory gives and opened in binary mode, so every
    // byte reaches check unchanged. check returns an empty string for a file that passes, and
    // otherwise text that EXPECT_EQ prints.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(MIRAFELD_CORPUS) / name)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string() + ": \"" + text + "\"");
        EXPECT_EQ(check(text), "");
        ++files;
    }
    return files;
}

TEST(FuzzCorpus, ValueTextsKeepTheirProperties)
{
    // More than 20 files are required, so an empty or misnamed folder fails instead of passing
    // with nothing checked.
    EXPECT_GT(Replay("value_text", Check_value_text), 20);
}

TEST(FuzzCorpus, CountTextsKeepTheirProperties)
{
    EXPECT_GT(Replay("count_text", Check_count_text), 20);
}

TEST(FuzzCorpus, PointListsKeepTheirProperties)
{
    EXPECT_GT(Replay("points", Check_points_text), 20);
}

TEST(FuzzCorpus, PulseFilesKeepTheirProperties)
{
    EXPECT_GT(Replay("pulse", Check_pulse_text), 20);
}

}  // namespace
