#pragma once
// In-memory stand-in for the 16-colour EGA/VGA graphics screen: a raster of
// colour indexes plus the adapter's palette model (16 slots, each selecting one
// of 256 colour registers of 6-bit components).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mosslet::platform {

/// A colour register's content: components 0..63.
struct PaletteTriple {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteTriple&, const PaletteTriple&) = default;
};

/// Driver and mode numbers of the three screens the converter opens.
inline constexpr std::int16_t kEgaDriver = 3;
inline constexpr std::int16_t kEgaHighMode = 1;  // 640 x 350
inline constexpr std::int16_t kVgaDriver = 9;
inline constexpr std::int16_t kVgaLowMode = 0;   // 640 x 200
inline constexpr std::int16_t kVgaHighMode = 2;  // 640 x 480

/// The standard EGA colour of each of the 16 default colour indexes.
extern const std::array<PaletteTriple, 16> kStandardEgaColours;

class GraphicsSurface {
 public:
  /// Registers the built-in EGA/VGA driver; never fails here (returns 0).
  static std::int16_t RegisterDriver() { return 0; }

  /// Opens one of the three known modes, cleared to colour 0, with the
  /// default palette. Returns false (and stays closed) for any other pair.
  bool OpenSurface(std::int16_t driver, std::int16_t mode);
  /// Back to "text mode": the raster is released. Does nothing when closed.
  void CloseSurface();
  [[nodiscard]] bool IsOpen() const { return open_; }
  /// Ends the program with the "graphics not initialised" failure when the
  /// surface is closed, as any drawing or reading on it does; else nothing.
  void RequireOpen() const {
    if (!open_) GraphicsNotInitialized();
  }

  /// Last column and row; 0 while closed.
  [[nodiscard]] std::int16_t LargestX() const;
  [[nodiscard]] std::int16_t LargestY() const;
  /// 15 in every mode this surface opens.
  [[nodiscard]] std::uint16_t LargestColour() const;

  /// Colour index of a pixel; 0 outside the raster.
  [[nodiscard]] std::uint8_t ReadPixel(int x, int y) const {
    RequireOpen();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return Row(y)[x];
  }
  /// Stores the colour's low four bits; outside the raster nothing happens.
  void WritePixel(int x, int y, unsigned colour) {
    RequireOpen();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = static_cast<std::uint8_t>(colour & 15);
  }
  void SetLineColour(unsigned colour);
  /// Fills the inclusive rectangle (x1, y1)-(x2, y2), corners in either order,
  /// in the line colour, clipped to the raster: with y1 == y2 the horizontal
  /// line the readers once drew. The fill colour is left as it was.
  void DrawLine(int x1, int y1, int x2, int y2);
  void SetSolidFill(unsigned colour);
  /// Inclusive rectangle in the fill colour, clipped to the raster.
  void FillBar(int x1, int y1, int x2, int y2);
  /// Image block: u16 width-1, u16 height-1, then per row four bit planes of
  /// width/8 bytes (colour bit 3 first). Replaces pixels from (x, y) rightward.
  /// Reads no byte past blockSize; clipped to the raster.
  void PutImageRow(int x, int y, const std::uint8_t* block, std::size_t blockSize);

  // Palette model (set and read through the video palette operations).
  [[nodiscard]] std::uint8_t PaletteSlot(unsigned index) const;
  void SetPaletteSlot(unsigned index, std::uint8_t colourRegister);
  [[nodiscard]] PaletteTriple ColourRegister(unsigned colourRegister) const;
  void SetColourRegister(unsigned colourRegister, PaletteTriple value);
  /// The colour a pixel of this index shows: the register its slot selects.
  [[nodiscard]] PaletteTriple ShownColour(unsigned index) const;

  // Direct raster access for the encoders' fast paths and for tests.
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] std::uint8_t* Row(int y) {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  [[nodiscard]] const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }

 private:
  [[noreturn]] static void GraphicsNotInitialized();

  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  std::uint8_t lineColour_ = 15;
  std::uint8_t fillColour_ = 15;
  std::vector<std::uint8_t> pixels_;
  std::array<std::uint8_t, 16> slots_{};
  std::array<PaletteTriple, 256> registers_{};
};

}  // namespace mosslet::platform
