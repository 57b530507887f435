// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld-examples: writes the predefined pulses as pulse files into a folder (run by the build).
#include <iostream>
#include <string>

#include "files/pulse_file.h"
#include "signal/support_table.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Aufruf: mirafeld-examples VERZEICHNIS\n";
        return 2;
    }
    const std::string folder = argv[1];
    for (int k = 0; k < predefined_count; ++k) {
        SupportTable table;
        Load_signal(table, static_cast<unsigned>(k));
        const WriteResult r = Write_pulse_file(folder + "/" + Example_file_name(k), table, k);
        if (!r.ok) {
            std::cerr << r.reason << '\n';
            return 1;
        }
    }
    return 0;
}
