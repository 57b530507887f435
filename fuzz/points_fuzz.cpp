// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the --points reader of the export tool (Table_from_points).
#include "fuzz/fuzz_main.h"
#include "fuzz/points_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Run_property_check(data, size, Check_points_text);
}
