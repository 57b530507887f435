// SPDX-License-Identifier: GPL-3.0-or-later
// The magnitude of one spectrum in the scale of another, to draw both on one diagram.
#pragma once

#include "signal/one_based.h"
#include "spectrum/spectrum.h"

// The magnitude of before in the scale of now (both computed with linear_scale): the same |U| in
// V s, relative to now's peak (linear) or in dB below it (logarithmic), never below db_floor.
OneBased<long double, n_omega> Magnitude_in_scale_of(const Spectrum& before, const Spectrum& now,
                                                     bool linear_scale);
