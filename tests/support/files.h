#pragma once
// Whole files in and out, for tests that compare what a program wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mosslet::testing {

/// The file's bytes; empty when it cannot be read.
[[nodiscard]] inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Replaces the file with `bytes`.
inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace mosslet::testing
