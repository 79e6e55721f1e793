// The RIP reading of rip2png: a fuzzed file split into commands and replayed.
//
// Input: one byte choosing the screen, then the RIP file.
//
// Beyond "no crash": every command read begins with "|" on a line of the
// file, and the screen survives whatever the file holds.

#include <string_view>

#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "replay/replayer.h"
#include "replay/rip_reader.h"

namespace mosslet::fuzz {

int FuzzRipReplay(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t modeByte = input.Byte();
  const auto rest = input.Rest();
  const std::string_view fileText(reinterpret_cast<const char*>(rest.data()), rest.size());

  replay::RipScript script;
  const bool split = replay::SplitCommands(fileText, script).Ok();
  for (const replay::RipCommand& command : script.commands) {
    FuzzCheck(!command.text.empty() && command.text[0] == '|',
              "a command that does not begin with |");
    // The line count is the whole file's, known only when the split went through.
    FuzzCheck(command.line >= 1 && (!split || command.line <= script.lineCount),
              "a command outside the file's lines");
  }

  const auto mode = static_cast<replay::ScreenMode>(modeByte % 3);
  replay::Replayer replayer(mode);
  (void)replayer.ReplayFile(fileText);
  const platform::GraphicsSurface& surface = replayer.Surface();
  FuzzCheck(surface.IsOpen() && surface.Width() == 640, "the replay screen was lost");
  for (const auto& [prefix, count] : replayer.SkippedCounts()) {
    FuzzCheck(!prefix.empty() && count > 0, "a skipped command without a name or a count");
  }
  return 0;
}

}  // namespace mosslet::fuzz
