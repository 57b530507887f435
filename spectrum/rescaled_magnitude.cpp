// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/rescaled_magnitude.h"

#include <algorithm>

OneBased<long double, n_omega> Magnitude_in_scale_of(const Spectrum& before, const Spectrum& now,
                                                     bool linear_scale)
{
    OneBased<long double, n_omega> magnitude = before.U_abs;
    for (int k = 1; k <= n_omega; ++k) {
        if (linear_scale) {
            // Back to V s by before's peak, then relative to now's: 0.5 of a peak of 2 V s against
            // a peak of 4 V s gives 0.25.
            magnitude[k] = before.U_abs[k] * before.U_abs_max / now.U_abs_max;
        } else {
            // The dB values are shifted by the difference of the two peak levels: -20 dB in a
            // spectrum whose peak is 6 dB above now's becomes -14 dB.
            magnitude[k] = std::max(before.U_abs[k] + before.U_abs_max - now.U_abs_max,
                                    static_cast<long double>(db_floor));
        }
    }
    return magnitude;
}
