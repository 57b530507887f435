// SPDX-License-Identifier: GPL-3.0-or-later
// A thread that works beside the main thread at start-up allocates from the main thread's malloc
// arena: in an arena of its own, the memory it frees would never be reused by the main thread
// and would raise the start's peak memory.
#pragma once

#include <algorithm>
#include <thread>

#include <malloc.h>

// Threads that allocate from now on share the main thread's arena (call before starting one).
inline void Share_main_malloc_arena()
{
    mallopt(M_ARENA_MAX, 1);
}

// glibc's own limit of arenas again (eight per core on 64-bit systems): call once the thread
// has ended, or could not be started.
inline void Restore_malloc_arena_limit()
{
    mallopt(M_ARENA_MAX, 8 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}
