// The RIP reading of rip2png: a fuzzed file read as a stream, split into
// commands and replayed, as the terminal reads it and strictly.
//
// Input: one byte choosing the screen (low bits), the reading (bit 2) and the
// size of the pieces the stream arrives in (high bits), then the RIP file.
//
// Beyond "no crash": every command read begins with "|" on a line of the
// file; reading in pieces gives the very commands of reading in one go; a
// lenient replay never fails (a terminal refuses no file); and the screen
// survives whatever the file holds.

#include <algorithm>
#include <string_view>
#include <vector>

#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "replay/replayer.h"
#include "replay/rip_reader.h"

namespace mosslet::fuzz {

int FuzzRipReplay(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t control = input.Byte();
  const auto rest = input.Rest();
  const std::string_view fileText(reinterpret_cast<const char*>(rest.data()), rest.size());
  const replay::Reading reading =
      (control & 4u) != 0 ? replay::Reading::kStrict : replay::Reading::kLenient;
  const std::size_t piece = 1 + (control >> 3);

  replay::RipScript script;
  const replay::ReplayStatus whole = replay::SplitCommands(fileText, script, reading);
  const bool split = whole.Ok();
  for (const replay::RipCommand& command : script.commands) {
    FuzzCheck(!command.text.empty() && command.text[0] == '|',
              "a command that does not begin with |");
    FuzzCheck(command.text.size() <= replay::kMaxCommandBytes, "a command over the length bound");
    // The line count is the whole file's, known only when the split went through.
    FuzzCheck(command.line >= 1 && (!split || command.line <= script.lineCount),
              "a command outside the file's lines");
  }
  FuzzCheck(reading == replay::Reading::kStrict || split, "a lenient reading that failed");

  std::vector<replay::RipCommand> pieced;
  replay::CommandReader reader(reading, [&pieced](const replay::RipCommand& command) {
    pieced.push_back(command);
    return replay::ReplayStatus{};
  });
  replay::ReplayStatus status;
  for (std::size_t at = 0; at < fileText.size() && status.Ok(); at += piece) {
    status = reader.Feed(fileText.substr(at, std::min(piece, fileText.size() - at)));
  }
  if (status.Ok()) status = reader.Finish();
  FuzzCheck(status.code == whole.code && status.line == whole.line,
            "reading in pieces ends otherwise than in one go");
  FuzzCheck(pieced.size() == script.commands.size(), "reading in pieces gives other commands");
  for (std::size_t i = 0; i < pieced.size(); ++i) {
    FuzzCheck(pieced[i].text == script.commands[i].text &&
                  pieced[i].line == script.commands[i].line &&
                  pieced[i].endsAtEndOfFile == script.commands[i].endsAtEndOfFile,
              "reading in pieces gives other commands");
  }

  const auto mode = static_cast<replay::ScreenMode>((control & 3u) % 3);
  // One replayer a screen, restarted for each input: mapping a new screen for
  // every input cost more than most replays do.
  static replay::Replayer replayers[] = {replay::Replayer(replay::ScreenMode::kEga350),
                                         replay::Replayer(replay::ScreenMode::kVga200),
                                         replay::Replayer(replay::ScreenMode::kVga480)};
  replay::Replayer& replayer = replayers[static_cast<int>(mode)];
  replayer.Restart();
  const replay::ReplayStatus replayed = replayer.ReplayFile(fileText, reading);
  FuzzCheck(reading == replay::Reading::kStrict || replayed.Ok(), "a lenient replay that failed");
  const platform::GraphicsSurface& surface = replayer.Surface();
  FuzzCheck(surface.IsOpen() && surface.Width() == 640, "the replay screen was lost");
  for (const auto& [prefix, count] : replayer.SkippedCounts()) {
    FuzzCheck(!prefix.empty() && count > 0, "a skipped command without a name or a count");
  }
  return 0;
}

}  // namespace mosslet::fuzz
