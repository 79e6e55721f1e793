#pragma once
// Shared helpers of the encoder tests: a sink that records texts, surfaces
// drawn from rows of digits, and truth pictures loaded from PGM files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/command_sink.h"
#include "platform/graphics_surface.h"

namespace mosslet::encoders::testing {

/// Keeps every command text in the order written.
class RecordingSink final : public CommandSink {
 public:
  void WriteText(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

/// A 640 x 480 surface, all colour 0.
platform::GraphicsSurface OpenTestSurface();

/// Draws rows at the top-left corner; each character is one pixel, "0"-"9" and
/// "A"-"F" for colours 0..15.
void DrawRows(platform::GraphicsSurface& surface, const std::vector<std::string>& rows);

/// A picture of palette indexes (one byte per pixel, rows top first).
struct IndexPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

/// Reads a binary PGM (P5, maxval below 256); false when it is not one.
[[nodiscard]] bool LoadPgm(const std::string& path, IndexPicture& picture);

/// Puts the picture's indexes (low four bits) at the surface's top-left
/// corner, cut to the surface.
void DrawPicture(platform::GraphicsSurface& surface, const IndexPicture& picture);

/// The whole raster, for comparing two surfaces.
std::vector<std::uint8_t> Snapshot(const platform::GraphicsSurface& surface);

}  // namespace mosslet::encoders::testing
