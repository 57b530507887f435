// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/font_configuration.h"

#include <algorithm>
#include <system_error>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace {

// glibc's own limit of malloc arenas: eight per core on 64-bit systems.
int Default_arena_limit()
{
    return 8 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

EarlyFontConfiguration::EarlyFontConfiguration()
{
    // The reader allocates from the main thread's arena: in an arena of its own, the scratch
    // memory it frees would never be reused by the main thread and would raise the start's
    // peak memory.
    mallopt(M_ARENA_MAX, 1);
    try {
        // Qt's font database asks fontconfig for the same configuration later and finds it read.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the configuration itself when it first needs it.
        mallopt(M_ARENA_MAX, Default_arena_limit());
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
    mallopt(M_ARENA_MAX, Default_arena_limit());
}
