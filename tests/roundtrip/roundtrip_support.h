#pragma once
// Shared steps of the round-trip tests: convert a picture on the surface as
// the run does, replay the RIP file on a fresh screen, and compare.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "generated_picture.h"
#include "platform/graphics_surface.h"
#include "replay/replayer.h"
#include "support/files.h"

namespace mosslet::testing {

struct Screen {
  replay::ScreenMode mode;
  std::int16_t driver;
  std::int16_t graphicsMode;
  int height;
  const char* name;
};

inline constexpr Screen kEga{replay::ScreenMode::kEga350, platform::kEgaDriver,
                             platform::kEgaHighMode, 350, "EGA"};
inline constexpr Screen kVga200{replay::ScreenMode::kVga200, platform::kVgaDriver,
                                platform::kVgaLowMode, 200, "M2"};
inline constexpr Screen kVga480{replay::ScreenMode::kVga480, platform::kVgaDriver,
                                platform::kVgaHighMode, 480, "M3"};

/// A folder of its own for each test, removed afterwards; empty path when it
/// could not be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The EGA palette value of a 0..63 colour, from its four levels per channel
/// (on the 0..252 scale: up to 51 off, up to 119 one third, up to 187 two
/// thirds, else full).
[[nodiscard]] std::uint8_t ReferenceEgaValue(unsigned red, unsigned green, unsigned blue);

/// A picture on its surface, as the reader left it, and its extent clamped
/// to the surface.
struct Loaded {
  platform::GraphicsSurface surface;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

/// What a replay must show: the extent, its pixels as they were drawn, and
/// the EGA values of the palette the picture loaded.
struct Expected {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;
  std::array<std::uint8_t, 16> ega{};
};

/// The extent's pixels and the palette read back from the loaded surface.
[[nodiscard]] Expected FromSurface(const Loaded& loaded);
/// The generated picture cut to the screen, its palette as the reader loads it.
[[nodiscard]] Expected FromGenerated(const GeneratedPicture& picture, const Screen& screen);

/// Replays `ripText` on a fresh screen; fails with the first differing pixel,
/// a pixel drawn outside the extent, a wrong palette entry, a command that is
/// not drawn, or the replay's own failure.
[[nodiscard]] ::testing::AssertionResult ReplaysTo(const std::string& ripText,
                                                   replay::ScreenMode mode,
                                                   const Expected& expected, bool withPalette);

/// rip2png's screen seen as the terminal model's.
struct ReplayedScreen {
  const platform::GraphicsSurface& surface;
  [[nodiscard]] int Width() const { return surface.Width(); }
  [[nodiscard]] int Height() const { return surface.Height(); }
  [[nodiscard]] std::uint8_t Pixel(int x, int y) const { return surface.ReadPixel(x, y); }
};

/// A screen's pixels (rip2png's or a terminal model's) against the expected
/// picture with its top-left at (left, top), colour 0 elsewhere.
template <class Shown>
::testing::AssertionResult ShowsPixelsAt(const Shown& screen, const Expected& expected, int left,
                                         int top) {
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const int px = x - left;
      const int py = y - top;
      const bool inside = px >= 0 && py >= 0 && px < expected.width && py < expected.height;
      const unsigned want =
          inside ? expected.indexes[static_cast<std::size_t>(py * expected.width + px)] : 0u;
      if (screen.Pixel(x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows "
                                             << int{screen.Pixel(x, y)} << ", expected " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

/// Converts the loaded picture with each scan type, as the run does, into RIP
/// files of line lengths 0, 20 and 72, each with and without "/PAL", and
/// checks every one against `expected`.
void CheckEveryLayout(const Loaded& loaded, const Expected& expected, const Screen& screen,
                      const std::vector<std::int16_t>& scanTypes, const std::filesystem::path& dir);

}  // namespace mosslet::testing
