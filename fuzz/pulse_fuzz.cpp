// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the pulse file reader (Read_pulse_text), as the window and --pulse read files.
#include "fuzz/fuzz_main.h"
#include "fuzz/pulse_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Run_property_check(data, size, Check_pulse_text);
}
