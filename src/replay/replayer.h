#pragma once
// Replays RIP commands onto the project's 16-colour surface: the commands the
// converter writes are drawn, every other command is counted and skipped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/graphics_surface.h"
#include "replay/replay_status.h"
#include "replay/rip_reader.h"

namespace mosslet::replay {

/// The screens a RIP file can be replayed on.
enum class ScreenMode : std::uint8_t {
  kEga350,  ///< 640 x 350, the default
  kVga200,  ///< 640 x 200 ("/M2")
  kVga480,  ///< 640 x 480 ("/M3")
};

class Replayer {
 public:
  /// A fresh screen: cleared to colour 0, default palette, drawing and fill
  /// colour 15, solid fill.
  explicit Replayer(ScreenMode mode = ScreenMode::kEga350);

  /// Splits `fileText` and replays its commands in order. Stops at the first
  /// failure and returns it; what was drawn before stays on the surface.
  [[nodiscard]] ReplayStatus ReplayFile(std::string_view fileText);

  /// Replays one command. Drawn: "|*", "|1K", "|Q", "|a", "|S" (solid
  /// pattern; any other pattern is counted as skipped), "|B", "|c", "|L",
  /// "|X", "|#". Any other command is counted under its prefix and skipped.
  [[nodiscard]] ReplayStatus Execute(const RipCommand& command);

  [[nodiscard]] const platform::GraphicsSurface& Surface() const { return surface_; }
  /// Palette as the EGA value of each colour index.
  [[nodiscard]] const std::array<std::uint8_t, 16>& EgaPalette() const { return egaPalette_; }
  /// Palette as the colour (components 0..63) that each colour index shows.
  [[nodiscard]] std::array<platform::PaletteTriple, 16> RgbPalette() const;

  /// Skipped commands by prefix ("|T", "|1R", "|S non-solid", ...).
  [[nodiscard]] const std::map<std::string, std::size_t>& SkippedCounts() const { return skipped_; }
  [[nodiscard]] std::size_t ReplayedCount() const { return replayed_; }
  /// Non-empty plain-text lines of the files replayed so far.
  [[nodiscard]] std::size_t TextLines() const { return textLines_; }
  [[nodiscard]] std::uint8_t DrawColour() const { return drawColour_; }
  [[nodiscard]] std::uint8_t FillColour() const { return fillColour_; }

 private:
  void Reset();
  void SetEgaEntry(unsigned index, std::uint8_t value);
  void DrawRipLine(int x0, int y0, int x1, int y1);
  void Skip(std::string kind) { ++skipped_[std::move(kind)]; }

  ScreenMode mode_;
  platform::GraphicsSurface surface_;
  std::array<std::uint8_t, 16> egaPalette_{};
  std::uint8_t drawColour_ = 15;
  std::uint8_t fillColour_ = 15;
  std::map<std::string, std::size_t> skipped_;
  std::size_t replayed_ = 0;
  std::size_t textLines_ = 0;
};

}  // namespace mosslet::replay
