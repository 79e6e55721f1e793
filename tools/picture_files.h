#pragma once
// Small pictures written byte by byte for the command-line tests.

#include <cstdint>
#include <string>
#include <vector>

namespace mosslet::testing {

/// A 4-bit uncompressed BMP with the standard 16 colours; rows[y][x] are
/// colour indexes, top row first.
std::string MakeBmp4(const std::vector<std::vector<std::uint8_t>>& rows);

/// A picture of the given size in one colour.
std::vector<std::vector<std::uint8_t>> Flat(int width, int height, std::uint8_t colour);

}  // namespace mosslet::testing
