// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of the support-point table: every state the table has been in, oldest first,
// and the one the window stands at. Pure C++, no Qt.
#pragma once

#include <cstddef>
#include <deque>

#include "signal/support_table.h"

// The table as the entry panel shows it.
struct TableState {
    SupportTable table;
    int function = -1;  // predefined function whose item the list shows (0..14), -1 for none
};

// Whether a and b hold the same rows: the same count and the same t and u in all 20 rows (rows
// above the count keep their times and come back when the count grows).
bool Same_rows(const SupportTable& a, const SupportTable& b);

class TableHistory {
public:
    static constexpr std::size_t default_depth = 500;

    // Keeps up to depth steps back (depth >= 1); beyond that the oldest state is dropped. Starts
    // at an empty table with no function.
    explicit TableHistory(std::size_t depth = default_depth);

    // Forgets every step: state is the only one.
    void Start(const TableState& state);
    // The table has changed to state: one step after the current state, and the steps that
    // could have been redone are gone. A state with the same rows as the current one is no
    // step; it only takes over its function item, if it names one (a value typed again as it
    // was leaves the current state's item, which still names the table).
    void Record(const TableState& state);

    bool Can_undo() const { return at_ > 0; }
    bool Can_redo() const { return at_ + 1 < states_.size(); }
    // One step back (forward); returns the state there. Only when Can_undo (Can_redo).
    const TableState& Undo();
    const TableState& Redo();
    // The state the window stands at.
    const TableState& Current() const { return states_[at_]; }

private:
    std::size_t depth_;
    std::deque<TableState> states_;
    std::size_t at_ = 0;  // index of the current state in states_
};
