#pragma once
// What every fuzz entry shares: a scratch folder for the files a reader or the
// run needs, and the check that turns a broken promise into a crash the fuzzer
// records.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mosslet::fuzz {

/// Reports a broken promise on standard error and aborts, so that the fuzzer
/// keeps the input as a finding.
[[noreturn]] void FuzzFailure(std::string_view what);

/// FuzzFailure(what) unless ok.
inline void FuzzCheck(bool ok, std::string_view what) {
  if (!ok) FuzzFailure(what);
}

/// A folder of this process's own (in /dev/shm when there is one, so that the
/// many small writes stay in memory), made on first use and emptied and
/// removed when the process ends.
[[nodiscard]] const std::string& ScratchDir();

/// The path of name inside ScratchDir().
[[nodiscard]] std::string ScratchPath(std::string_view name);

/// Writes bytes as the whole content of ScratchPath(name) and returns the path.
std::string WriteScratchFile(std::string_view name, std::span<const std::uint8_t> bytes);

/// The whole content of a file; nothing when it does not exist or cannot be read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

/// Removes ScratchPath(name) if it exists.
void RemoveScratchFile(std::string_view name);

/// Removes every file from ScratchDir(), so that an entry that counts files
/// starts from an empty folder.
void ClearScratchDir();

/// How many files ScratchDir() holds (a leftover temporary file shows here).
[[nodiscard]] std::size_t ScratchFileCount();

}  // namespace mosslet::fuzz
