#pragma once

namespace mosslet::rip2png {

/// The whole program: `rip2png INPUT.rip OUTPUT.png [/M2 | /M3]`. Messages
/// go to standard error. Returns the exit code: 0 when the PNG was written,
/// 1 for bad arguments, an unreadable or faulty RIP file, or a failed write
/// (no PNG is left behind then).
[[nodiscard]] int RunRip2Png(int argc, const char* const* argv);

}  // namespace mosslet::rip2png
