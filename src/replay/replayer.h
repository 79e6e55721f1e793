#pragma once
// Replays RIP commands onto the project's 16-colour surface: the commands the
// converter writes are drawn, every other command is counted and skipped.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics_surface.h"
#include "replay/replay_status.h"
#include "replay/rip_reader.h"
#include "replay/scene.h"

namespace mosslet::replay {

class Replayer {
 public:
  /// A fresh screen: cleared to colour 0, default palette, drawing and fill
  /// colour 15, solid fill.
  explicit Replayer(ScreenMode mode = ScreenMode::kEga350);

  /// Makes this replayer what a new one of its screen mode is, settings and
  /// counts included, keeping only its screen's memory: replaying many files
  /// in turn then maps no new screen for each.
  void Restart();

  /// Replays the commands of `fileText` in order as they are read. Strict:
  /// stops at the first failure and returns it; what was drawn before stays on
  /// the surface. Lenient: a command that fails is dropped (counted in
  /// DroppedCount) and the replay goes on, as a terminal's does.
  [[nodiscard]] ReplayStatus ReplayFile(std::string_view fileText,
                                        Reading reading = Reading::kStrict);
  /// As ReplayFile, for the file at `path`, read in pieces: memory holds the
  /// screen and one command, never the file. kInputUnreadable when the file
  /// cannot be read or is too large.
  [[nodiscard]] ReplayStatus ReplayPath(const std::string& path, Reading reading);

  /// Replays one command through its family (see command_families.h). "|#"
  /// and "|1K" change nothing on the screen. A command no family draws is
  /// counted under its prefix and skipped.
  [[nodiscard]] ReplayStatus Execute(const RipCommand& command);

  /// Strict (the default): a value out of its field's range (a colour above
  /// 15, ...) fails the replay. Otherwise it is read as the terminal reads it.
  /// ReplayFile and ReplayPath set it from their reading.
  void SetStrict(bool strict) { scene_.strict = strict; }

  /// Stops each later replay that runs longer than `limit` with
  /// kReplayTimeUp at the command it has reached; what was drawn stays.
  /// Zero, the default, sets no limit.
  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

  /// Folders "|1I" and icon buttons look for icon files in, in order ("" is
  /// the current folder). None by default: icons are skipped.
  void SetIconFolders(std::vector<std::string> folders) { scene_.iconFolders = std::move(folders); }
  /// The icons looked for in the icon folders and not drawn: each name as
  /// the file gave it, with why (not found, or why its file was refused).
  [[nodiscard]] const std::map<std::string, std::string>& MissingIcons() const {
    return scene_.missingIcons;
  }

  [[nodiscard]] const platform::GraphicsSurface& Surface() const { return scene_.surface; }
  /// Palette as the EGA value of each colour index.
  [[nodiscard]] const std::array<std::uint8_t, 16>& EgaPalette() const { return scene_.egaPalette; }
  /// Drawing state in force (colours, styles, viewport, text position, ...).
  [[nodiscard]] const DrawState& State() const { return scene_.state; }
  /// Palette as the colour (components 0..63) that each colour index shows.
  [[nodiscard]] std::array<platform::PaletteTriple, 16> RgbPalette() const;

  /// Skipped commands by prefix ("|T", "|1R", "|S non-solid", ...).
  [[nodiscard]] const std::map<std::string, std::size_t>& SkippedCounts() const {
    return scene_.skipped;
  }
  [[nodiscard]] std::size_t ReplayedCount() const { return replayed_; }
  /// Non-empty plain-text lines of the files replayed so far.
  [[nodiscard]] std::size_t TextLines() const { return textLines_; }
  /// Lenient replays: commands not drawn because they were faulty or never
  /// ended.
  [[nodiscard]] std::size_t DroppedCount() const { return dropped_; }
  /// The first command left out and why (its line and a message); empty
  /// (code kReplayOk) when none was.
  [[nodiscard]] const ReplayStatus& FirstDropped() const { return firstDropped_; }

 private:
  struct Unopened {};
  /// Every member as new, the screen not yet opened.
  Replayer(Unopened /*tag*/, ScreenMode mode) : scene_(mode) {}

  /// Executes each command `reader` completes; lenient readings drop failures.
  [[nodiscard]] CommandReader MakeReader(Reading reading);
  void CountReading(const CommandReader& reader);

  Scene scene_;
  std::chrono::milliseconds timeLimit_{0};
  std::size_t dropped_ = 0;
  ReplayStatus firstDropped_;
  std::size_t replayed_ = 0;
  std::size_t textLines_ = 0;
};

}  // namespace mosslet::replay
