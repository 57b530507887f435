// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-size array indexed 1..N, as the formulas are written.
#pragma once

#include <array>
#include <cassert>

// Fixed-size array indexed 1..N, the way the formulas are written. There is no
// element 0 and no element N+1: an index outside 1..N is a programming error.
template <typename T, int N>
struct OneBased {
    std::array<T, N> data{};

    constexpr T& operator[](int i)
    {
        assert(i >= 1 && i <= N);
        return data[static_cast<std::size_t>(i - 1)];
    }
    constexpr const T& operator[](int i) const
    {
        assert(i >= 1 && i <= N);
        return data[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return N; }
    constexpr void fill(const T& v) { data.fill(v); }
};
