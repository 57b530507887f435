// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/theorem_prediction.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <memory>

#include "signal/number_text.h"
#include "spectrum/grid_workers.h"

// For a value outside the four listed kinds the switch falls through and an empty view is
// returned.
std::string_view Theorem_name(TableOperationKind kind)
{
    switch (kind) {
    case TableOperationKind::shift: return "Verschiebungssatz";
    case TableOperationKind::stretch: return "\u00c4hnlichkeitssatz";
    case TableOperationKind::mirror: return "Satz von der Zeitumkehr";
    case TableOperationKind::gain: return "Linearit\u00e4tssatz";
    }
    return {};
}

std::string_view Theorem_formula(TableOperationKind kind)
{
    switch (kind) {
    case TableOperationKind::shift: return "U(f) \u00b7 e^(-j2\u03c0f\u03c4)";
    case TableOperationKind::stretch: return "a \u00b7 U(a f)";
    case TableOperationKind::mirror: return "U(-f) = U*(f)";
    case TableOperationKind::gain: return "c \u00b7 U(f)";
    }
    return {};
}

// Compute_spectrum's 4e-12 s ramps keep their width when the pulse is stretched and sit
// off-centre where three times are equal, which would move the new spectrum against the theorem
// by about 1e-12 of its peak.
SupportTable With_true_jumps(SupportTable table)
{
    // Only entries 1..nstuetz change; the table was taken by value, so the caller's copy keeps its
    // ramps.
    for (int i = 1; i <= table.nstuetz; ++i) table.t_calc[i] = table.t[i];
    return table;
}

void Predict_values(const SupportTable& before_table, const TableOperation& op, bool linear_scale,
                    TheoremPrediction& out)
{
    const SupportTable before = With_true_jumps(before_table);
    out.kind = op.kind;
    out.amount = op.amount;
    // Stays NaN until Measure_deviation sets it; Prediction_line asserts that it has.
    out.deviation = std::numeric_limits<long double>::quiet_NaN();
    GridWorkers& workers = Shared_grid_workers();
    GridPhases& phases = out.phases;
    // Cleared, so that phases afterwards holds only what this prediction's transform made, ready
    // for Measure_deviation to take again.
    phases = {};
    GridValues& v = out.values;
    switch (op.kind) {
    case TableOperationKind::shift: {
        Transform_on_grid(before, 1.0L, v, workers, phases);
        const auto delay = std::make_unique<GridValues>();
        // Grid_phasors gives exp(j p omega_k); with p = -tau that is exp(-j omega_k tau), the
        // shift's delay factor.
        Grid_phasors(-op.amount, *delay);
        for (int k = 1; k <= n_omega; ++k) v[k] *= (*delay)[k];
        break;
    }
    case TableOperationKind::stretch:
        // U at a * omega_k, then scaled by a: with a = 2, point k takes 2 U(2 omega_k).
        Transform_on_grid(before, op.amount, v, workers, phases);
        for (int k = 1; k <= n_omega; ++k) v[k] *= op.amount;
        break;
    case TableOperationKind::mirror:
        // Factor -1 gives U(-f) directly; nothing further is multiplied.
        Transform_on_grid(before, -1.0L, v, workers, phases);
        break;
    case TableOperationKind::gain:
        Transform_on_grid(before, 1.0L, v, workers, phases);
        for (int k = 1; k <= n_omega; ++k) v[k] *= op.amount;
        break;
    }
    Spectrum_from_values(v, linear_scale, out.spectrum);
}

void Measure_deviation(const SupportTable& after_table, TheoremPrediction& out)
{
    const SupportTable after = With_true_jumps(after_table);
    const auto now = std::make_unique<GridValues>();
    // Passes the prediction's phases: a gain keeps the times, and a mirror's negated times give
    // the same products as the factor -1 did, so these take them again.
    Transform_on_grid(after, 1.0L, *now, Shared_grid_workers(), out.phases);
    // Squared magnitudes, the square roots taken once (no overflow: |U| is at most 2 V s).
    const auto squared = [](const std::complex<long double>& z) {
        return z.real() * z.real() + z.imag() * z.imag();
    };
    long double largest = 0.0L;
    long double difference = 0.0L;
    // Keeps the largest squared magnitudes: with |U|max = 2 V s and a largest difference of 2e-12
    // V s, deviation = sqrt(4e-24 / 4) = 1e-12.
    for (int k = 1; k <= n_omega; ++k) {
        largest = std::fmax(largest, squared((*now)[k]));
        difference = std::fmax(difference, squared(out.values[k] - (*now)[k]));
    }
    // A new table whose U is zero everywhere gives 0 when the prediction is zero as well, and
    // infinity otherwise.
    if (largest > 0) {
        out.deviation = std::sqrt(difference / largest);
    } else {
        out.deviation = difference == 0 ? 0.0L : std::numeric_limits<long double>::infinity();
    }
}

void Predict_spectrum(const SupportTable& before, const TableOperation& op,
                      const SupportTable& after, bool linear_scale, TheoremPrediction& out)
{
    Predict_values(before, op, linear_scale, out);
    Measure_deviation(after, out);
}

std::string Prediction_line(const TheoremPrediction& prediction)
{
    assert(!std::isnan(prediction.deviation));
    return Operation_done_text({prediction.kind, prediction.amount}) +
           " \u2013 Vorhersage (gestrichelt) nach dem " + std::string(Theorem_name(prediction.kind)) + ": " +
           std::string(Theorem_formula(prediction.kind)) + "   gr\u00f6\u00dfte Abweichung " +
           Format_sci(prediction.deviation) + " \u00b7 |U|max";
}
