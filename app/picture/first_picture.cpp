// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/first_picture.h"

#include <cstring>
#include <system_error>

#include "app/desktop/start_thread_arena.h"
#include "files/picture_file.h"

namespace {

// The ten bytes of an extended value (the rest of its storage is padding).
bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

// Copies table and display into value members, so the thread reads its own copies and the caller
// may change or drop its table while the drawing runs.
FirstPicture::FirstPicture(const SupportTable& table, const DisplayState& display, double scale)
    : table_(table), display_(display), scale_(scale)
{
    // Paired with Restore_malloc_arena_limit: in the catch below when the thread cannot start,
    // otherwise in Wait after the join.
    Share_main_malloc_arena();
    try {
        thread_ = std::thread([this] {
            // The thread fills image_ and *spectrum_ and sets drawn_ last; none of them may be
            // read before Wait has joined it.
            image_ = Whole_picture(table_, display_, scale_, *spectrum_);
            drawn_ = true;
        });
    } catch (const std::system_error&) {
        // No thread: nothing is drawn, and the window draws its first picture itself.
        Restore_malloc_arena_limit();
    }
}

FirstPicture::~FirstPicture()
{
    Wait();
}

void FirstPicture::Wait()
{
    // A thread that never started or was already joined returns at once, so the destructor after
    // an explicit Wait neither joins nor restores a second time.
    if (!thread_.joinable()) return;
    thread_.join();
    Restore_malloc_arena_limit();
}

bool FirstPicture::Drawn_in(const DisplayState& display) const
{
    // Only these three fields of the display are compared; a display that differs elsewhere still
    // counts as the same.
    return drawn_ && display.white_background == display_.white_background &&
           display.draw_colour == display_.draw_colour && display.linear_scale == display_.linear_scale;
}

bool FirstPicture::Drawn_for(const SupportTable& table, const DisplayState& display) const
{
    if (!Drawn_in(display) || table.nstuetz != table_.nstuetz) return false;
    // Every slot from 1 to max_points is compared, not just the first nstuetz, so values past the
    // count must match as well; being bitwise, a NaN matches itself while 0.0 and -0.0 differ.
    for (int i = 1; i <= max_points; ++i) {
        if (!Same_bits(table.t[i], table_.t[i]) || !Same_bits(table.u[i], table_.u[i]) ||
            !Same_bits(table.t_calc[i], table_.t_calc[i]))
            return false;
    }
    return true;
}
