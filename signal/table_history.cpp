// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/table_history.h"

#include <cassert>

bool Same_rows(const SupportTable& a, const SupportTable& b)
{
    if (a.nstuetz != b.nstuetz) return false;
    // Example: two tables of count 3 that differ only in row 5 are different rows here, yet the
    // same points for Same_points.
    for (int i = 1; i <= max_points; ++i) {
        if (a.t[i] != b.t[i] || a.u[i] != b.u[i]) return false;
    }
    return true;
}

// states_ starts with one default state, so Current is valid before Start is called.
TableHistory::TableHistory(std::size_t depth) : depth_(depth), states_(1)
{
    assert(depth >= 1);
}

void TableHistory::Start(const TableState& state)
{
    states_.assign(1, state);
    at_ = 0;
}

void TableHistory::Record(const TableState& state)
{
    if (Same_rows(state.table, states_[at_].table)) {
        if (state.function >= 0) states_[at_].function = state.function;
        return;
    }
    // Steps after the current one are dropped before the new state is appended.
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    states_.push_back(state);
    // depth_ + 1 states hold depth_ steps back; dropping the oldest still leaves at_ on the new
    // last state.
    if (states_.size() > depth_ + 1) states_.pop_front();
    at_ = states_.size() - 1;
}

const TableState& TableHistory::Undo()
{
    assert(Can_undo());
    return states_[--at_];
}

const TableState& TableHistory::Redo()
{
    assert(Can_redo());
    return states_[++at_];
}
