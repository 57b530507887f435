// SPDX-License-Identifier: GPL-3.0-or-later
// The body shared by the fuzz targets: run one property check on the input and stop the run
// with the broken property and the input when it fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

template <typename Check>
int Run_property_check(const std::uint8_t* data, std::size_t size, Check check)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string broken = check(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "property broken: %s\ninput (%zu bytes): \"%.*s\"\n", broken.c_str(), size,
                     static_cast<int>(size), text.data());
        std::abort();
    }
    return 0;
}
