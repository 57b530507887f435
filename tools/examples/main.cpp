// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld-examples: writes the predefined pulses as pulse files into a folder (run by the build).
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "files/pulse_file.h"
#include "signal/support_table.h"

namespace {

// "01_Ger_Rechteck_dt_2_s.puls" for "1 : Ger. Rechteck : dt = 2 s ": the item's words joined by
// underscores, without ":" and "=", the number two digits wide, ASCII only.
std::string Example_name(int k)
{
    std::string name = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
    const std::string_view item = Predefined_item_text(k);
    std::size_t p = item.find(' ');
    while (p < item.size()) {
        while (p < item.size() && item[p] == ' ') ++p;
        const std::size_t end = std::min(item.find(' ', p), item.size());
        std::string word(item.substr(p, end - p));
        p = end;
        if (word.empty() || word == ":" || word == "=") continue;
        if (word.back() == '.') word.pop_back();
        for (std::size_t at; (at = word.find("\u00b2")) != std::string::npos;) word.replace(at, 2, "2");
        name += "_" + word;
    }
    return name + std::string(pulse_file_ending);
}

}  // namespace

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
        const WriteResult r = Write_pulse_file(folder + "/" + Example_name(k), table, k);
        if (!r.ok) {
            std::cerr << r.reason << '\n';
            return 1;
        }
    }
    return 0;
}
