#pragma once
// A small model of a RIP terminal for the smallest-file round trip, written
// apart from the replayer: it draws the commands that encoder may write, with
// the meanings measured in a genuine terminal, and keeps the drawing state
// that a scene leaves to the next one (line style, fill pattern, colours,
// clipboard), since a terminal keeps them across "|*". Anything else it meets
// is a failure.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mosslet::testing {

class TerminalModel {
 public:
  /// A screen of width x height, colour 0, default palette, solid lines of
  /// thickness 1, solid fill in colour 15, drawing colour 15, empty clipboard.
  TerminalModel(int width, int height);

  /// Replays a whole RIP file; false with `error` set at the first command
  /// it does not take (a bad field, a command outside its set, a paste that
  /// leaves the screen).
  [[nodiscard]] bool Replay(std::string_view fileText, std::string& error);

  [[nodiscard]] std::uint8_t Pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
  }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] const std::array<std::uint8_t, 16>& Palette() const { return palette_; }

  /// Solid lines of thickness 1 and a solid fill: what a scene must leave.
  [[nodiscard]] bool AtDefaultStyles() const {
    return lineStyle_ == 0 && lineThickness_ == 1 && fillPattern_ == 1;
  }

 private:
  bool Execute(std::string_view text, std::string& error);
  void Plot(int x, int y, std::uint8_t colour);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::array<std::uint8_t, 16> palette_{};
  std::uint8_t drawColour_ = 15;
  int lineStyle_ = 0;  // 0 solid, 4 user
  std::uint16_t linePattern_ = 0xFFFF;
  int lineThickness_ = 1;
  int fillPattern_ = 1;  // 1 solid, 12 user
  std::array<std::uint8_t, 8> userFill_{};
  std::uint8_t fillColour_ = 15;
  int clipWidth_ = 0;
  int clipHeight_ = 0;
  std::vector<std::uint8_t> clipboard_;
};

}  // namespace mosslet::testing
