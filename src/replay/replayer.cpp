#include "replay/replayer.h"

#include <cstdlib>
#include <utility>

#include "replay/ega_palette.h"

namespace mosslet::replay {

namespace {

constexpr std::uint32_t kLargestColour = 15;
constexpr std::uint32_t kLargestEgaValue = 63;
constexpr std::uint32_t kSolidPattern = 1;

ReplayStatus OutOfRange(const RipCommand& command, const char* what, std::uint32_t value,
                        std::uint32_t largest) {
  return {kValueOutOfRange, command.line,
          std::string(what) + " " + std::to_string(value) + " in \"" +
              PrintableCommand(command.text) + "\" is above " + std::to_string(largest)};
}

/// Coordinates are two MegaNum digits, at most 1295: an int holds them.
int Coord(std::uint32_t value) { return static_cast<int>(value); }

}  // namespace

Replayer::Replayer(ScreenMode mode) : mode_(mode) { Reset(); }

void Replayer::Reset() {
  switch (mode_) {
    case ScreenMode::kVga200:
      (void)surface_.OpenSurface(platform::kVgaDriver, platform::kVgaLowMode);
      break;
    case ScreenMode::kVga480:
      (void)surface_.OpenSurface(platform::kVgaDriver, platform::kVgaHighMode);
      break;
    case ScreenMode::kEga350:
      (void)surface_.OpenSurface(platform::kEgaDriver, platform::kEgaHighMode);
      break;
  }
  for (unsigned i = 0; i < 16; ++i) SetEgaEntry(i, kDefaultEgaPalette[i]);
  drawColour_ = 15;
  fillColour_ = 15;
  surface_.SetLineColour(drawColour_);
  surface_.SetSolidFill(fillColour_);
}

void Replayer::SetEgaEntry(unsigned index, std::uint8_t value) {
  egaPalette_[index] = value;
  surface_.SetPaletteSlot(index, static_cast<std::uint8_t>(index));
  surface_.SetColourRegister(index, EgaValueToRgb(value));
}

std::array<platform::PaletteTriple, 16> Replayer::RgbPalette() const {
  std::array<platform::PaletteTriple, 16> rgb{};
  for (unsigned i = 0; i < 16; ++i) rgb[i] = surface_.ShownColour(i);
  return rgb;
}

void Replayer::DrawRipLine(int x0, int y0, int x1, int y1) {
  if (y0 == y1 || x0 == x1) {
    // Straight lines are exactly the pixels between the end points.
    const int xStep = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int yStep = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    for (int x = x0, y = y0;; x += xStep, y += yStep) {
      surface_.WritePixel(x, y, drawColour_);
      if (x == x1 && y == y1) break;
    }
    return;
  }
  // Bresenham over all octants, from (x0, y0) to (x1, y1).
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    surface_.WritePixel(x0, y0, drawColour_);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

ReplayStatus Replayer::ReplayFile(std::string_view fileText) {
  RipScript script;
  const ReplayStatus split = SplitCommands(fileText, script);
  textLines_ += script.textLines;
  // Commands before a "\" that ends the file are replayed: a terminal would
  // have drawn them before it met the cut.
  for (const RipCommand& command : script.commands) {
    if (ReplayStatus status = Execute(command); !status.Ok()) return status;
  }
  return split;
}

ReplayStatus Replayer::Execute(const RipCommand& command) {
  const std::string_view text = command.text;
  std::uint32_t f[16] = {};

  if (text.size() < 2 || ((text[1] == '1' || text[1] == '9') && text.size() < 3)) {
    if (command.endsAtEndOfFile) {
      return {kCommandCutOff, command.line,
              "\"" + PrintableCommand(text) + "\" at the end of the file has no command letter"};
    }
    Skip(std::string(text));
    return {};
  }

  auto replay = [&](std::size_t prefixLength, std::size_t fieldCount) {
    return ReadFields(command, prefixLength, 2, f, fieldCount);
  };

  ReplayStatus status;
  switch (text[1]) {
    case '*':
      if (status = replay(2, 0); status.Ok()) Reset();
      break;
    case '#':
      status = replay(2, 0);
      break;
    case '1':
      if (text[2] != 'K') {
        Skip(std::string(text.substr(0, 3)));
        return {};
      }
      status = replay(3, 0);  // mouse regions: nothing on the screen to remove
      break;
    case '9':
      Skip(std::string(text.substr(0, 3)));
      return {};
    case 'Q':
      if (status = replay(2, 16); !status.Ok()) break;
      for (unsigned i = 0; i < 16; ++i) {
        if (f[i] > kLargestEgaValue)
          return OutOfRange(command, "palette value", f[i], kLargestEgaValue);
      }
      for (unsigned i = 0; i < 16; ++i) SetEgaEntry(i, static_cast<std::uint8_t>(f[i]));
      break;
    case 'a':
      if (status = replay(2, 2); !status.Ok()) break;
      if (f[0] > kLargestColour) return OutOfRange(command, "colour index", f[0], kLargestColour);
      if (f[1] > kLargestEgaValue)
        return OutOfRange(command, "palette value", f[1], kLargestEgaValue);
      SetEgaEntry(f[0], static_cast<std::uint8_t>(f[1]));
      break;
    case 'S':
      if (status = replay(2, 2); !status.Ok()) break;
      if (f[1] > kLargestColour) return OutOfRange(command, "fill colour", f[1], kLargestColour);
      if (f[0] != kSolidPattern) {
        // Patterned fills are not drawn; the fill in force stays.
        Skip("|S non-solid");
        return {};
      }
      fillColour_ = static_cast<std::uint8_t>(f[1]);
      surface_.SetSolidFill(fillColour_);
      break;
    case 'B':
      if (status = replay(2, 4); status.Ok())
        surface_.FillBar(Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    case 'c':
      if (status = replay(2, 1); !status.Ok()) break;
      if (f[0] > kLargestColour) return OutOfRange(command, "colour", f[0], kLargestColour);
      drawColour_ = static_cast<std::uint8_t>(f[0]);
      surface_.SetLineColour(drawColour_);
      break;
    case 'L':
      if (status = replay(2, 4); status.Ok())
        DrawRipLine(Coord(f[0]), Coord(f[1]), Coord(f[2]), Coord(f[3]));
      break;
    case 'X':
      if (status = replay(2, 2); status.Ok())
        surface_.WritePixel(Coord(f[0]), Coord(f[1]), drawColour_);
      break;
    default:
      Skip(std::string(text.substr(0, 2)));
      return {};
  }
  if (status.Ok()) ++replayed_;
  return status;
}

}  // namespace mosslet::replay
