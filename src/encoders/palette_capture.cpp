/*
 * Reads the surface's first 16 colour registers, reduces each component to one of four EGA levels,
 * and writes the result to the save object as a single set-palette command.
 */
#include "encoders/palette_capture.h"

#include "classic_readers/video_palette.h"
#include "platform/ega_colours.h"

namespace mosslet::encoders {

namespace {

// Four levels per channel: off, one third, two thirds, full.
unsigned ChannelLevel(std::uint8_t v) {
  // Each bound belongs to the level above it. The 6-bit values 21, 42 and 63 arrive as 84, 168 and
  // 252 and give levels 1, 2 and 3.
  if (v < 52) return 0;
  if (v < 120) return 1;
  if (v < 188) return 2;
  return 3;
}

}  // namespace

std::uint8_t ToEgaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return platform::EgaValueOfLevels(
      platform::EgaLevels{ChannelLevel(red), ChannelLevel(green), ChannelLevel(blue)});
}

void CapturePalette(const platform::GraphicsSurface& surface, rip::RipPalette& palette) {
  for (std::uint16_t i = 0; i < 16; ++i) {
    const platform::PaletteTriple c = imaging::ReadPaletteEntry(surface, i);
    // Six-bit components reach at most 63 * 4 = 252, so the product still fits a byte.
    palette.entries[i] = static_cast<std::int8_t>(ToEgaPaletteValue(
        static_cast<std::uint8_t>(c.red * 4), static_cast<std::uint8_t>(c.green * 4),
        static_cast<std::uint8_t>(c.blue * 4)));
  }
  palette.count = 16;
}

void WritePaletteCommand(const platform::GraphicsSurface& surface, rip::SaveObject& saveObject) {
  rip::RipPalette palette{};
  CapturePalette(surface, palette);
  rip::CommandText text;
  rip::EncodeCommand(&palette, rip::CommandKind::kSetPalette, text);
  saveObject.WriteCommand(text);
}

}  // namespace mosslet::encoders
