// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/font_configuration.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

#include "app/desktop/start_thread_arena.h"

EarlyFontConfiguration::EarlyFontConfiguration()
{
    Share_main_malloc_arena();
    try {
        // Qt's font database asks fontconfig for the same configuration later and finds it read.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the configuration itself when it first needs it.
        Restore_malloc_arena_limit();
    }
}

EarlyFontConfiguration::~EarlyFontConfiguration()
{
    Wait();
}

void EarlyFontConfiguration::Wait()
{
    if (!reader_.joinable()) return;
    reader_.join();
    Restore_malloc_arena_limit();
}
