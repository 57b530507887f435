// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/first_picture.h"

#include <cstring>

#include "files/picture_file.h"
#include "spectrum/spectrum_cache.h"

namespace {

// The ten bytes of an extended value (the rest of its storage is padding).
bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

FirstPicture::FirstPicture(const SupportTable& table, const DisplayState& display, double scale,
                           SpectrumCache& cache)
    : table_(table), display_(display), scale_(scale),
      thread_([this, &cache] { image_ = Whole_picture(table_, display_, scale_, *spectrum_, &cache); })
{
}

FirstPicture::~FirstPicture()
{
    Wait();
}

void FirstPicture::Wait()
{
    if (thread_.joinable()) thread_.join();
}

bool FirstPicture::Drawn_in(const DisplayState& display) const
{
    return display.white_background == display_.white_background &&
           display.draw_colour == display_.draw_colour && display.linear_scale == display_.linear_scale;
}

bool FirstPicture::Drawn_for(const SupportTable& table, const DisplayState& display) const
{
    if (!Drawn_in(display) || table.nstuetz != table_.nstuetz) return false;
    for (int i = 1; i <= max_points; ++i) {
        if (!Same_bits(table.t[i], table_.t[i]) || !Same_bits(table.u[i], table_.u[i]) ||
            !Same_bits(table.t_calc[i], table_.t_calc[i]))
            return false;
    }
    return true;
}
