// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the value text rules (Parse_value, Format_value, Format_exact, Judge_value_text).
#include "fuzz/fuzz_main.h"
#include "fuzz/text_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Run_property_check(data, size, Check_value_text);
}
