/*
 * Runs the rip2png program from arguments to exit code. Run checks the arguments, replays the
 * input, reports what was not drawn and writes the PNG; a step that fails prints its reason and
 * ends with 1. RunRip2Png wraps it, turning exceptions into messages and holding back some memory
 * so that even a shortage can be reported.
 */
#include "rip2png_run.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "mosslet/rip/save_object.h"
#include "png_output.h"
#include "replay/replayer.h"

namespace mosslet::rip2png {

namespace {

constexpr const char* kUsage = "usage: rip2png INPUT.rip OUTPUT.png [/M2 | /M3] [--strict]\n";

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void PrintSkipped(const replay::Replayer& replayer, const std::string& input) {
  const auto& skipped = replayer.SkippedCounts();
  if (skipped.empty() && replayer.TextLines() == 0 && replayer.DroppedCount() == 0) return;
  std::string summary = "rip2png: not drawn:";
  // The separator starts as a space and becomes a comma after the first entry, whichever group
  // that comes from: "not drawn: A x2, 3 line(s) of plain text".
  const char* separator = " ";
  for (const auto& [kind, count] : skipped) {
    summary += separator + replay::PrintableCommand(kind) + " x" + std::to_string(count);
    separator = ", ";
  }
  if (replayer.TextLines() != 0) {
    summary += separator + std::to_string(replayer.TextLines()) + " line(s) of plain text";
    separator = ", ";
  }
  if (replayer.DroppedCount() != 0) {
    summary += separator + std::to_string(replayer.DroppedCount()) +
               " faulty or unfinished command(s) left out";
  }
  summary += '\n';
  std::fputs(summary.c_str(), stderr);
  if (const replay::ReplayStatus& first = replayer.FirstDropped(); !first.Ok()) {
    std::fprintf(stderr, "rip2png: %s, line %zu: the first left out: %s\n", input.c_str(),
                 first.line, first.message.c_str());
  }
}

int Run(int argc, const char* const* argv) {
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  replay::ScreenMode mode = replay::ScreenMode::kEga350;
  replay::Reading reading = replay::Reading::kLenient;
  // Switches are read in any letter case, and the last mode given wins: /m2 /M3 draws with
  // kVga480.
  for (int i = 3; i < argc; ++i) {
    const std::string option = Upper(argv[i]);
    if (option == "--STRICT") {
      reading = replay::Reading::kStrict;
    } else if (option == "/M2") {
      mode = replay::ScreenMode::kVga200;
    } else if (option == "/M3") {
      mode = replay::ScreenMode::kVga480;
    } else {
      std::fprintf(stderr, "rip2png: unknown switch %s\n", argv[i]);
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  // Has to come before WriteIndexedPng, which would otherwise replace the input with the picture.
  if (const std::string refused = RefusedPngOutput(input, output); !refused.empty()) {
    std::fprintf(stderr, "rip2png: %s\n", refused.c_str());
    return 1;
  }
  // Set up before the output's temporary file exists, which WriteIndexedPng opens further down.
  rip::RemoveTemporaryFilesOnSignals();

  replay::Replayer replayer(mode);
  if (const replay::ReplayStatus status = replayer.ReplayPath(input, reading); !status.Ok()) {
    // An unreadable input has no line to point at, so its message is printed alone.
    if (status.code == kInputUnreadable) {
      std::fprintf(stderr, "rip2png: %s\n", status.message.c_str());
    } else {
      std::fprintf(stderr, "rip2png: %s, line %zu: %s: %s\n", input.c_str(), status.line,
                   DescribeResult(status.code).c_str(), status.message.c_str());
    }
    return 1;
  }
  PrintSkipped(replayer, input);
  std::string error;
  if (!WriteIndexedPng(output, replayer.Surface(), replayer.RgbPalette(), error)) {
    std::fprintf(stderr, "rip2png: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

namespace {

/// Memory set aside so that running out can still be reported: when memory is
/// so short that even the exception saying so cannot be made, the runtime
/// would abort. The first failed allocation gives it back, then fails as usual.
void* memoryReserve = nullptr;

void GiveBackTheReserve() {
  std::free(memoryReserve);
  memoryReserve = nullptr;
  // With the handler left in place, each later failure would come back here with nothing to give;
  // cleared, operator new throws bad_alloc by itself.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

int RunRip2Png(int argc, const char* const* argv) noexcept {
  // Nothing may escape: an allocation that fails ends the run cleanly.
  memoryReserve = std::malloc(std::size_t{256} * 1024);
  // malloc reports failure by null rather than through the new handler, so it is tested here,
  // before the handler relies on the block.
  if (memoryReserve == nullptr) {
    std::fputs("rip2png: out of memory\n", stderr);
    return 1;
  }
  std::set_new_handler(GiveBackTheReserve);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("rip2png: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rip2png: %s\n", error.what());
  } catch (...) {
    std::fputs("rip2png: unexpected failure\n", stderr);
  }
  return 1;
}

}  // namespace mosslet::rip2png
