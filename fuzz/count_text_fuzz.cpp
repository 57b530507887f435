// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the count text rules (Parse_count, Format_int, Judge_count_text).
#include "fuzz/fuzz_main.h"
#include "fuzz/text_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Run_property_check(data, size, Check_count_text);
}
