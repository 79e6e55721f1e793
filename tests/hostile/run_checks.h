#pragma once
// One hostile run of the real converter: a picture in a fresh folder beside an
// existing output file, the converter run under a memory limit, and the
// result held to the documented pairs of message and exit code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "hostile_pictures.h"

namespace mosslet::hostile {

/// What a run may end with.
enum class Outcome {
  kReadError,  ///< "Error reading file", exit 1, the existing output untouched
  kSuccess,    ///< exit 0, the output replaced by a whole RIP file
  kEither,     ///< one of those two, whichever the reader rules give
};

/// The content the existing output file holds before each run.
inline constexpr std::string_view kOldOutput = "existing output, to be kept by a failed run\r\n";

/// The converter under test.
[[nodiscard]] std::string MossletPath();

/// Limits for a child converter: an address-space cap that catches runaway
/// allocations (none when built with sanitizers, which reserve far more).
[[nodiscard]] ChildLimits ConverterLimits();

/// The peak memory a run may use, in KB; 0 when not measured (sanitizers).
[[nodiscard]] long MaxRunMemoryKb();

/// A fresh empty folder; removed with everything in it by RemoveTree.
[[nodiscard]] std::string MakeScratchFolder();
void RemoveTree(const std::string& folder);
/// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& folder);

void WriteBytes(const std::string& path, std::string_view bytes);
[[nodiscard]] std::optional<std::string> ReadBytes(const std::string& path);

/// True when file reads, as a terminal reads it, as a converter's whole RIP
/// file: "|*" and "|1K" first, three "|#" last.
[[nodiscard]] bool IsWholeRipFile(std::string_view file);

/// Runs the converter on picture (saved as "picture" + extension) with an
/// existing "out.rip" beside it and the extra switches, and checks the run
/// against expected. Returns what went wrong, or nothing. Thread-safe.
[[nodiscard]] std::optional<std::string> CheckHostileRun(
    const FileBytes& picture, std::string_view extension, Outcome expected,
    const std::vector<std::string>& switches = {});

}  // namespace mosslet::hostile
