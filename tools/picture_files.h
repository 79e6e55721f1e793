#pragma once
// Small pictures written byte by byte for the command-line tests.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mosslet::testing {

/// A 4-bit uncompressed BMP with the standard 16 colours, stored bottom-up;
/// pixels are width x height colour indexes (low four bits kept), row by row
/// from the top.
std::string MakeBmp4(int width, int height, std::span<const std::uint8_t> pixels);

/// The same for rows[y][x], top row first, all as wide as the first.
std::string MakeBmp4(const std::vector<std::vector<std::uint8_t>>& rows);

/// A picture of the given size in one colour.
std::vector<std::vector<std::uint8_t>> Flat(int width, int height, std::uint8_t colour);

}  // namespace mosslet::testing
