#pragma once

namespace mosslet::rip2png {

/// The whole program: `rip2png INPUT.rip OUTPUT.png [options]`, or
/// `rip2png -d OUTDIR INPUT.rip... [options]` for many files (see the usage
/// text and rip2png(1)). The file is read as a terminal reads it, or with
/// `--strict` as strictly as the converter's own files are checked. Messages
/// go to standard error, `--help` and `--version` to standard output.
/// Returns the exit code: 0 when every PNG was written (and after `--help`
/// or `--version`), 1 for an unreadable file, a strict reading's fault, a
/// failed write (no PNG is left behind then) or memory running out, 2 for a
/// misuse of the command line.
[[nodiscard]] int RunRip2Png(int argc, const char* const* argv) noexcept;

}  // namespace mosslet::rip2png
