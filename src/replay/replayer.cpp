/*
 * Drives a replay: file text goes through a CommandReader, whose handler passes each completed
 * command to Execute, which picks a family by the command's letters and lets it work on the one
 * shared scene_. A strict reading ends at the first failed status; a lenient one counts the
 * failure and goes on. After the reading stops, failed or not, CountReading adds the reader's
 * totals to the members here, so counts build up from file to file until Restart.
 */
#include "replay/replayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "replay/command_families.h"
#include "terminal/screen.h"

namespace mosslet::replay {

Replayer::Replayer(ScreenMode mode) : Replayer(Unopened{}, mode) {
  terminal::ResetScreen(scene_, /*keepDrawingSettings=*/false);
}

// The time limit, icon folders and strictness fall back to their defaults too, so a caller sets
// them again before the next file.
void Replayer::Restart() {
  Replayer fresh(Unopened{}, scene_.mode);
  // Both buffers must leave the old scene before the assignment below replaces it.
  fresh.scene_.surface = std::move(scene_.surface);
  fresh.scene_.fillMarks = std::move(scene_.fillMarks);
  *this = std::move(fresh);
  // Fills leave their marks cleared; clearing them again costs no more than
  // the screen's own clearing below.
  std::fill(scene_.fillMarks.begin(), scene_.fillMarks.end(), std::uint8_t{0});
  terminal::ResetScreen(scene_, /*keepDrawingSettings=*/false);
}

std::array<platform::PaletteTriple, 16> Replayer::RgbPalette() const {
  std::array<platform::PaletteTriple, 16> rgb{};
  for (unsigned i = 0; i < 16; ++i) rgb[i] = scene_.surface.ShownColour(i);
  return rgb;
}

// The reader's handler holds `this`, so the reader must not outlive or be used across a move of
// this object. The strictness set here stays in force after the replay, for direct calls of
// Execute as well.
CommandReader Replayer::MakeReader(Reading reading) {
  // The families check values as strictly as the file is read.
  scene_.strict = reading == Reading::kStrict;
  using Clock = std::chrono::steady_clock;
  // Taken anew for each reader, so the limit covers one file, not the sum of several.
  const Clock::time_point deadline = Clock::now() + timeLimit_;
  return CommandReader(reading, [this, reading, deadline,
                                 checked = std::size_t{0}](const RipCommand& command) mutable {
    // The clock is read every few commands: no command takes long.
    constexpr std::size_t kCommandsPerCheck = 64;
    // With a limit set, the clock is first read at command 64, so a file of 63 commands is never
    // stopped. This return comes before the lenient branch: running out of time ends a lenient
    // replay too.
    if (timeLimit_.count() > 0 && ++checked % kCommandsPerCheck == 0 && Clock::now() > deadline) {
      char seconds[32];
      // The limit is in milliseconds: 1500 is shown as "1.5".
      std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeLimit_.count()) / 1000);
      return ReplayStatus{kReplayTimeUp, command.line,
                          std::string("stopped after ") + seconds + " s, before this line"};
    }
    ReplayStatus status = Execute(command);
    if (!status.Ok() && reading == Reading::kLenient) {
      // A terminal never refuses a file: it leaves the command out.
      if (dropped_++ == 0) firstDropped_ = std::move(status);
      return ReplayStatus{};
    }
    return status;
  });
}

void Replayer::CountReading(const CommandReader& reader) {
  textLines_ += reader.TextLines();
  // Tested before the cut-off is added to dropped_: a command dropped earlier in the replay stays
  // the first one reported.
  if (reader.CutOffAtEnd() != 0 && dropped_ == 0) {
    firstDropped_ = {kCommandCutOff, reader.CutOffLine(),
                     "the file ends inside a command, with no \"|\" or line end after it"};
  }
  dropped_ += reader.CutOffAtEnd();
}

ReplayStatus Replayer::ReplayFile(std::string_view fileText, Reading reading) {
  CommandReader reader = MakeReader(reading);
  // Commands before a "\" that ends the file are replayed: a terminal would
  // have drawn them before it met the cut.
  ReplayStatus status = reader.Feed(fileText);
  // In a strict reading, a last command with no line end after it reaches Execute only through
  // this call.
  if (status.Ok()) status = reader.Finish();
  CountReading(reader);
  return status;
}

ReplayStatus Replayer::ReplayPath(const std::string& path, Reading reading) {
  CommandReader reader = MakeReader(reading);
  ReplayStatus status = StreamRipFile(path, reader);
  CountReading(reader);
  return status;
}

ReplayStatus Replayer::Execute(const RipCommand& command) {
  const std::string_view text = command.text;
  // Guards the reads of text[1] and, for the "1" and "9" prefixes, text[2] below.
  if (text.size() < 2 || ((text[1] == '1' || text[1] == '9') && text.size() < 3)) {
    if (command.endsAtEndOfFile) {
      return {kCommandCutOff, command.line,
              "\"" + PrintableCommand(text) + "\" at the end of the file has no command letter"};
    }
    scene_.Skip(std::string(text));
    return {};
  }

  // A family can skip a command and still return an Ok status, so only this total tells the two
  // apart. A line style of 5, ignored without a skip, counts as replayed.
  const std::size_t skippedBefore = scene_.skippedTotal;
  ReplayStatus status;
  switch (text[1]) {
    case 'L':
    case '=':
    case 'X':
      status = family::Lines(scene_, command);
      break;
    case 'R':
    case 'C':
    case 'O':
    case 'o':
    case 'A':
    case 'V':
    case 'I':
    case 'i':
    case 'P':
    case 'p':
    case 'l':
    case 'Z':
      status = family::Shapes(scene_, command);
      break;
    case 'S':
    case 's':
    case 'B':
    case 'F':
      status = family::Fills(scene_, command);
      break;
    case '*':
    case 'c':
    case 'W':
    case 'Q':
    case 'a':
    case 'v':
    case 'E':
      status = family::Screen(scene_, command);
      break;
    case 'Y':
    case '@':
    case 'T':
    case 'g':
    case 'm':
    case 'e':
    case 'w':
    case '!':
      status = family::Text(scene_, command);
      break;
    case '#':
      status = family::Fields(command, 2, nullptr, 0);
      break;
    case '1':
      switch (text[2]) {
        case 'K':  // mouse regions: nothing on the screen to remove
          status = family::Fields(command, 3, nullptr, 0);
          break;
        case 'B':
        case 'U':
          status = family::Buttons(scene_, command);
          break;
        case 'C':
        case 'P':
          status = family::Clipboard(scene_, command);
          break;
        case 'I':
          status = family::Icons(scene_, command);
          break;
        default:
          scene_.Skip(std::string(text.substr(0, 3)));
          return {};
      }
      break;
    case '9':
      scene_.Skip(std::string(text.substr(0, 3)));
      return {};
    default:
      scene_.Skip(std::string(text.substr(0, 2)));
      return {};
  }
  // A family that skipped the command has not replayed it.
  if (status.Ok() && scene_.skippedTotal == skippedBefore) ++replayed_;
  return status;
}

}  // namespace mosslet::replay
