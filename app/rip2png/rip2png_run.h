#pragma once

namespace mosslet::rip2png {

/// The whole program: `rip2png INPUT.rip OUTPUT.png [/M2 | /M3] [--strict]`.
/// The file is read as a terminal reads it, or with `--strict` as strictly as
/// the converter's own files are checked. Messages go to standard error.
/// Returns the exit code: 0 when the PNG was written, 1 for bad arguments, an
/// unreadable file, a strict reading's fault, a failed write (no PNG is left
/// behind then) or memory running out.
[[nodiscard]] int RunRip2Png(int argc, const char* const* argv) noexcept;

}  // namespace mosslet::rip2png
