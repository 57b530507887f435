// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of the sampled pulse beside the exact one, and the DFT's values, as CSV.
#pragma once

#include <ostream>

#include "spectrum/sampling.h"

// Writes comment lines "# T_s=...", "# samples=...", "# aliasing=..." (Aliasing), the header
// "k,f_Hz,omega,U_re,U_im,U_T_re,U_T_im" and one row per grid point k = 1..1000: U without the
// zero clamp and U_T, in V s. With with_dft, then a comment line "# N=...", the header
// "k_DFT,f_Hz,TX_re,TX_im" and the N values T X[k] at f_k (Dft_frequency: above N / 2 the
// negative frequencies). Every number has 21 significant digits.
void Write_sampled_spectrum_csv(std::ostream& out, const SampledSpectrum& s, bool with_dft);
