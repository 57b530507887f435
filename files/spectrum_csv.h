// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum as CSV, every number read back to the same extended value.
#pragma once

#include <ostream>

#include "spectrum/spectrum.h"

// Writes the spectrum as CSV: two comment lines "# U_abs_max=..." and "# U_range=...", the
// header "k,f_Hz,omega,U_re,U_im,U_abs,U_phi", then one row per grid point k = 1..1000. Every
// number has 21 significant digits, so it reads back to the same extended value.
void Write_spectrum_csv(std::ostream& out, const Spectrum& spectrum);
