// SPDX-License-Identifier: GPL-3.0-or-later
// What a theorem of the Fourier transform predicts for the spectrum after an operation on the table.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "signal/support_table.h"
#include "signal/table_operations.h"
#include "spectrum/spectrum.h"
#include "spectrum/transform_values.h"

// German name of the theorem behind an operation ("Verschiebungssatz", ...), each read after
// "nach dem".
std::string_view Theorem_name(TableOperationKind kind);

// The theorem's formula for the new spectrum in terms of the old U(f) ("U(f) · e^(-j2πfτ)").
std::string_view Theorem_formula(TableOperationKind kind);

// The table with its vertical edges as true jumps: t_calc set to the entered times, so that a
// jump is a segment of zero length, which adds nothing to the transform.
SupportTable With_true_jumps(SupportTable table);

struct TheoremPrediction {
    TableOperationKind kind = TableOperationKind::shift;
    long double amount = 0.0L;  // the operation's tau, a or c (unused for a mirror)
    GridValues values;          // predicted U at the grid points, V s, without the zero clamp
    Spectrum spectrum;          // the same as Compute_spectrum holds a spectrum (its linear_scale)
    // max over the grid of |prediction - U of the new table|, divided by the largest |U| of the
    // new table (0 when both are 0); NaN until Measure_deviation has compared them
    long double deviation = std::numeric_limits<long double>::quiet_NaN();
    // The phases Predict_values made; Measure_deviation takes them again where the new table's
    // times give the same products (a gain keeps the times, a mirror negates them).
    GridPhases phases;
};

// The spectrum of the table after op predicted from the table before, evaluated in closed form
// at the frequencies the theorem needs:
//   shift by tau:   U(f) exp(-j 2 pi f tau)
//   stretch by a:   a U(a f)             (U at a * omega_k, not interpolated)
//   mirror:         U(-f), the conjugate
//   gain by c:      c U(f)
// U is evaluated by Transform_on_grid with the vertical edges as true jumps (the entered times,
// not the 4e-12 s ramps of t_calc, which do not scale with the pulse); the prediction's curves
// then differ from Compute_spectrum's of the new table by about 1e-12 of the peak where the
// pulse has jumps. One transform, shared out over the grid workers; the deviation stays NaN.
void Predict_values(const SupportTable& before, const TableOperation& op, bool linear_scale,
                    TheoremPrediction& out);

// Sets out.deviation: the new table (after, which Apply_operation made from before) evaluated
// by Transform_on_grid with true jumps, compared with out.values. A second transform.
void Measure_deviation(const SupportTable& after, TheoremPrediction& out);

// Predict_values, then Measure_deviation.
void Predict_spectrum(const SupportTable& before, const TableOperation& op,
                      const SupportTable& after, bool linear_scale, TheoremPrediction& out);

// The line that names what was done, the theorem and how well it held (deviation measured),
// e.g. "Verschoben um τ = 0.1 s – Vorhersage (gestrichelt) nach dem Verschiebungssatz:
// U(f) · e^(-j2πfτ)   größte Abweichung 1.20E-018 · |U|max".
std::string Prediction_line(const TheoremPrediction& prediction);
