// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/spectrum_csv.h"

#include "signal/number_text.h"

void Write_spectrum_csv(std::ostream& out, const Spectrum& s)
{
    // The two scale values come first as "#" lines, ahead of the header and data rows.
    out << "# U_abs_max=" << Format_exact(s.U_abs_max) << '\n';
    out << "# U_range=" << Format_exact(s.U_range) << '\n';
    out << "k,f_Hz,omega,U_re,U_im,U_abs,U_phi\n";
    // k starts at 1, so each array is read at 1..n_omega and its element 0 is not written.
    for (int k = 1; k <= n_omega; ++k) {
        const long double omega = Omega_of_k(k);
        out << k << ',' << Format_exact(Hz_of_omega(omega)) << ',' << Format_exact(omega) << ','
            << Format_exact(s.U_re[k]) << ',' << Format_exact(s.U_im[k]) << ','
            << Format_exact(s.U_abs[k]) << ',' << Format_exact(s.U_phi[k]) << '\n';
    }
}
