// SPDX-License-Identifier: GPL-3.0-or-later
// What a theorem of the Fourier transform predicts for the spectrum after an operation on the table.
#pragma once

#include <string>
#include <string_view>

#include "signal/support_table.h"
#include "signal/table_operations.h"
#include "spectrum/spectrum.h"
#include "spectrum/transform_values.h"

// German name of the theorem behind an operation ("Verschiebungssatz", ...).
std::string_view Theorem_name(TableOperationKind kind);

// The theorem's formula for the new spectrum in terms of the old U(f) ("U(f) · e^(-j2πfτ)").
std::string_view Theorem_formula(TableOperationKind kind);

struct TheoremPrediction {
    TableOperationKind kind = TableOperationKind::shift;
    GridValues values;      // predicted U at the grid points, V s, without the zero clamp
    Spectrum spectrum;      // the same as Compute_spectrum holds a spectrum (its linear_scale)
    long double deviation = 0.0L;  // max over the grid of |prediction - U of the new table|, divided
                                   // by the largest |U| of the new table (0 when both are 0)
};

// The spectrum of the table after op predicted from the table before, evaluated in closed form
// at the frequencies the theorem needs, and compared with the spectrum of after (the table
// Apply_operation made from before):
//   shift by tau:   U(f) exp(-j 2 pi f tau)
//   stretch by a:   a U(a f)             (U at a * omega_k, not interpolated)
//   mirror:         U(-f), the conjugate
//   gain by c:      c U(f)
// Both sides are evaluated by Transform_on_grid with the vertical edges as true jumps (the
// entered times, not the 4e-12 s ramps of t_calc, which do not scale with the pulse); the
// prediction's curves then differ from Compute_spectrum's of after by about 1e-12 of the peak
// where the pulse has jumps. The work is shared out over the grid workers.
void Predict_spectrum(const SupportTable& before, const TableOperation& op,
                      const SupportTable& after, bool linear_scale, TheoremPrediction& out);

// The line that names the theorem and how well it held, e.g.
// "Verschiebungssatz: U(f) · e^(-j2πfτ)   größte Abweichung 1.20E-018 · |U|max".
std::string Prediction_line(const TheoremPrediction& prediction);
