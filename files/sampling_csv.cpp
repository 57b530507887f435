// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/sampling_csv.h"

#include "signal/number_text.h"

void Write_sampled_spectrum_csv(std::ostream& out, const SampledSpectrum& s, bool with_dft)
{
    out << "# T_s=" << Format_exact(s.samples.T) << '\n';
    out << "# samples=" << s.samples.Count() << '\n';
    out << "# aliasing=" << Format_exact(s.aliasing) << '\n';
    out << "k,f_Hz,omega,U_re,U_im,U_T_re,U_T_im\n";
    // Rows run k = 1..n_omega, and exact and sampled are indexed by k itself, so their element 0
    // is never written.
    for (int k = 1; k <= n_omega; ++k) {
        const long double omega = Omega_of_k(k);
        out << k << ',' << Format_exact(Hz_of_omega(omega)) << ',' << Format_exact(omega) << ','
            << Format_exact(s.exact[k].real()) << ',' << Format_exact(s.exact[k].imag()) << ','
            << Format_exact(s.sampled[k].real()) << ',' << Format_exact(s.sampled[k].imag()) << '\n';
    }
    // Without with_dft the file ends after the grid rows, with no "# N=" line and no DFT section.
    if (!with_dft) return;
    out << "# N=" << s.N << '\n';
    out << "k_DFT,f_Hz,TX_re,TX_im\n";
    // The DFT rows run k = 0..N-1, and Dft_frequency turns each index into its frequency from N
    // and T.
    for (int k = 0; k < s.N; ++k) {
        const auto& value = s.dft[static_cast<std::size_t>(k)];
        out << k << ',' << Format_exact(Dft_frequency(k, s.N, s.samples.T)) << ',' << Format_exact(value.real())
            << ',' << Format_exact(value.imag()) << '\n';
    }
}
