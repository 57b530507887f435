// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/points_text.h"

#include <sstream>
#include <vector>

#include "signal/entry_rules.h"
#include "signal/plausibility.h"

namespace {

// getline yields nothing after a trailing separator, so that empty piece is added by hand: "1:0,"
// gives two parts, the second empty, and "" gives none.
std::vector<std::string> Split(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!s.empty() && s.back() == separator) parts.emplace_back();
    return parts;
}

}  // namespace

std::optional<std::string> Table_from_points(const std::string& list, SupportTable& table)
{
    const std::vector<std::string> points = Split(list, ',');
    // The number of comma-separated parts is judged as if it had been typed into the count field,
    // so the list length meets the same limits and messages as a typed count.
    const CountEntry count = Judge_count_text(std::to_string(points.size()));
    if (!count.ok) return count.message;
    table.nstuetz = count.value;
    for (int i = 1; i <= count.value; ++i) {
        const std::string& point = points[static_cast<std::size_t>(i - 1)];
        // A point needs exactly one colon: "0.5" or "0:1:2" is refused, while "0:" reaches the
        // value judge with an empty voltage text.
        const std::vector<std::string> tu = Split(point, ':');
        if (tu.size() != 2) {
            return "St\u00fctzstelle " + std::to_string(i) + " \"" + point +
                   "\" hat nicht die Form  t:u .";
        }
        const ValueEntry t = Judge_value_text(tu[0]);
        if (!t.ok) return t.message;
        const ValueEntry u = Judge_value_text(tu[1]);
        if (!u.ok) return u.message;
        table.t[i] = t.value;
        table.u[i] = u.value;
    }
    // The table is already written when this check refuses it; only on success are the computing
    // times derived.
    const Plausibility check = Check_plausibility(table);
    if (check.fault != PlausibilityFault::none) return check.message;
    Derive_t_calc(table);
    return std::nullopt;
}
