// SPDX-License-Identifier: GPL-3.0-or-later
// A file's bytes read whole and written whole, for the tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole content of the file at path; empty when it cannot be read.
inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file at path by bytes.
inline void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
