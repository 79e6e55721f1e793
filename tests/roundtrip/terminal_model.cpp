/*
 * Replays RIP text as pixels, palette and drawing state held in memory, so a test can compare the
 * result with the picture it expects. Replay splits the text into commands and hands them in order
 * to Execute, which reads their numbers through Fields and draws through Plot or by changing state
 * that later commands use. The first command refused ends the replay, with whatever was drawn
 * before it left in place. Nothing is reset between calls, so replaying one text and then another
 * on the same object shows how the second behaves after the first.
 */
#include "terminal_model.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "replay/rip_reader.h"
#include "terminal/ega_palette.h"

namespace mosslet::testing {

namespace {

/// The fields after a prefix, each `width` digits; empty on any fault or
/// when characters are left over.
std::optional<std::vector<std::uint32_t>> Fields(std::string_view text, std::size_t prefix,
                                                 std::initializer_list<std::size_t> widths) {
  // Digits are base 36, upper case only, so "2D" gives 2 * 36 + 13 = 85. The widest field used
  // here has four digits, which fits 32 bits, and no value can be negative.
  std::vector<std::uint32_t> values;
  std::size_t at = prefix;
  for (const std::size_t width : widths) {
    if (at + width > text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      value = value * 36 + static_cast<std::uint32_t>(digit);
    }
    values.push_back(value);
    at += width;
  }
  if (at != text.size()) return std::nullopt;
  return values;
}

}  // namespace

TerminalModel::TerminalModel(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), 0),
      palette_(terminal::kDefaultEgaPalette) {}

// Bars, lines and single pixels may run past the screen and are clipped here, whereas copies and
// pastes that do so are refused before they draw.
void TerminalModel::Plot(int x, int y, std::uint8_t colour) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) {
    pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
  }
}

bool TerminalModel::Replay(std::string_view fileText, std::string& error) {
  replay::RipScript script;
  // The whole text is split before anything is drawn, so a text that cannot be split leaves the
  // screen and state as they were.
  if (const replay::ReplayStatus status = replay::SplitCommands(fileText, script); !status.Ok()) {
    error = status.message;
    return false;
  }
  if (script.textLines != 0) {
    error = "plain text lines in the file";
    return false;
  }
  for (const replay::RipCommand& command : script.commands) {
    if (!Execute(command.text, error)) {
      // Execute leaves the bare reason in `error`; the right-hand side reads it before the
      // assignment replaces it.
      error = "\"" + command.text + "\" on line " + std::to_string(command.line) + ": " + error;
      return false;
    }
  }
  return true;
}

bool TerminalModel::Execute(std::string_view text, std::string& error) {
  const auto fail = [&](std::string why) {
    error = std::move(why);
    return false;
  };
  const auto colourOk = [](std::uint32_t c) { return c <= 15; };
  if (text == "|*") {
    // Line style, fill, colours and clipboard are left alone, so a file that relies on their
    // defaults without setting them shows up after an earlier scene.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    palette_ = terminal::kDefaultEgaPalette;
    return true;
  }
  if (text == "|1K" || text == "|#") return true;
  if (text.size() < 2) return fail("no command letter");

  // The two-character commands must be matched before the switch, which sees only '1' in them and
  // would refuse them.
  if (text.substr(0, 3) == "|1C") {
    const auto f = Fields(text, 3, {2, 2, 2, 2, 1});
    if (!f) return fail("bad fields");
    const int x0 = static_cast<int>((*f)[0]);
    const int y0 = static_cast<int>((*f)[1]);
    const int x1 = static_cast<int>((*f)[2]);
    const int y1 = static_cast<int>((*f)[3]);
    // Unlike a bar's, these corners must come in order. Both are inclusive: 00 00 04 04 copies 5 x
    // 5 pixels.
    if (x0 > x1 || y0 > y1 || x1 >= width_ || y1 >= height_) return fail("copy off the screen");
    clipWidth_ = x1 - x0 + 1;
    clipHeight_ = y1 - y0 + 1;
    clipboard_.clear();
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) clipboard_.push_back(Pixel(x, y));
    return true;
  }
  if (text.substr(0, 3) == "|1P") {
    const auto f = Fields(text, 3, {2, 2, 2, 1});
    if (!f) return fail("bad fields");
    if ((*f)[2] != 0) return fail("a write mode other than copy");
    const int x0 = static_cast<int>((*f)[0]);
    const int y0 = static_cast<int>((*f)[1]);
    // A copy takes at least one pixel, so a zero width means that none has been made yet.
    if (clipWidth_ == 0) return fail("paste of an empty clipboard");
    if (x0 + clipWidth_ > width_ || y0 + clipHeight_ > height_) return fail("paste off the screen");
    for (int y = 0; y < clipHeight_; ++y)
      for (int x = 0; x < clipWidth_; ++x)
        Plot(x0 + x, y0 + y, clipboard_[static_cast<std::size_t>(y * clipWidth_ + x)]);
    return true;
  }

  switch (text[1]) {
    case 'Q': {
      const auto f = Fields(text, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
      if (!f) return fail("bad fields");
      for (std::size_t i = 0; i < 16; ++i) palette_[i] = static_cast<std::uint8_t>((*f)[i]);
      return true;
    }
    case 'S': {
      const auto f = Fields(text, 2, {2, 2});
      if (!f || !colourOk((*f)[1])) return fail("bad fields");
      if ((*f)[0] != 1) return fail("a fill pattern other than solid");
      fillPattern_ = 1;
      fillColour_ = static_cast<std::uint8_t>((*f)[1]);
      return true;
    }
    case 's': {
      const auto f = Fields(text, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2});
      if (!f || !colourOk((*f)[8])) return fail("bad fields");
      for (std::size_t i = 0; i < 8; ++i) {
        if ((*f)[i] > 255) return fail("a pattern row above 255");
        userFill_[i] = static_cast<std::uint8_t>((*f)[i]);
      }
      fillPattern_ = 12;
      fillColour_ = static_cast<std::uint8_t>((*f)[8]);
      return true;
    }
    case 'B': {
      const auto f = Fields(text, 2, {2, 2, 2, 2});
      if (!f) return fail("bad fields");
      const int x0 = static_cast<int>(std::min((*f)[0], (*f)[2]));
      const int x1 = static_cast<int>(std::max((*f)[0], (*f)[2]));
      const int y0 = static_cast<int>(std::min((*f)[1], (*f)[3]));
      const int y1 = static_cast<int>(std::max((*f)[1], (*f)[3]));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          // A user pattern is anchored to the screen; bit 7 is column 0.
          const bool set =
              fillPattern_ == 1 || (userFill_[static_cast<std::size_t>(y % 8)] & (0x80 >> (x % 8)));
          // Clear bits paint colour 0 instead of leaving the pixel, so a patterned bar covers all
          // that lay under it. A row of 0x55 colours columns 1, 3, 5 and 7 of each eight.
          Plot(x, y, set ? fillColour_ : std::uint8_t{0});
        }
      }
      return true;
    }
    case 'c': {
      const auto f = Fields(text, 2, {2});
      if (!f || !colourOk((*f)[0])) return fail("bad fields");
      drawColour_ = static_cast<std::uint8_t>((*f)[0]);
      return true;
    }
    case '=': {
      const auto f = Fields(text, 2, {2, 4, 2});
      if (!f) return fail("bad fields");
      if ((*f)[0] != 0 && (*f)[0] != 4) return fail("a line style other than solid or user");
      if ((*f)[1] > 0xFFFF) return fail("a user pattern above 16 bits");
      lineStyle_ = static_cast<int>((*f)[0]);
      // A solid style ignores the pattern field and stores all ones, so drawing needs no case of
      // its own. For style 4, "0XPM" is 33 * 1296 + 25 * 36 + 22 = 0xAAAA.
      linePattern_ = lineStyle_ == 0 ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>((*f)[1]);
      lineThickness_ = static_cast<int>((*f)[2]);
      return true;
    }
    case 'L': {
      const auto f = Fields(text, 2, {2, 2, 2, 2});
      if (!f) return fail("bad fields");
      // Thickness is checked when a line is drawn, so setting another one is accepted as long as
      // no line uses it.
      if (lineThickness_ != 1) return fail("a line of thickness other than 1");
      const int x0 = static_cast<int>((*f)[0]);
      const int y0 = static_cast<int>((*f)[1]);
      const int x1 = static_cast<int>((*f)[2]);
      const int y1 = static_cast<int>((*f)[3]);
      // The loop below steps one pixel along one axis and stops on meeting the end point exactly,
      // which a general slope would miss.
      if (x0 != x1 && y0 != y1) return fail("a slanted line");
      const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
      const int dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
      // Bit 0 of the pattern is the first end point; 0-bits leave the pixel.
      for (int i = 0, x = x0, y = y0;; ++i, x += dx, y += dy) {
        // The pattern counts from the first end point, not from the screen, so swapping the ends
        // can change the pixels. With 0xAAAA a line from x = 0 to 9 draws 1, 3, 5, 7 and 9.
        if ((linePattern_ >> (i % 16)) & 1) Plot(x, y, drawColour_);
        if (x == x1 && y == y1) break;
      }
      return true;
    }
    case 'X': {
      const auto f = Fields(text, 2, {2, 2});
      if (!f) return fail("bad fields");
      // A single pixel takes the drawing colour whatever the line pattern and thickness are.
      Plot(static_cast<int>((*f)[0]), static_cast<int>((*f)[1]), drawColour_);
      return true;
    }
    default:
      return fail("a command outside the set");
  }
}

}  // namespace mosslet::testing
