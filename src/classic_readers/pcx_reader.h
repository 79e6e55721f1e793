#pragma once
// PCX reader: run-length encoded pictures of 16 colours (1 bit x 4 planes or
// 4 bits x 1 plane) and 256 colours (8 bits x 1 plane), drawn on the surface
// and their palette loaded into it.
//
// File facts: a 128-byte header (numbers little-endian), then the encoded scan
// lines, top first. A decoded scan line holds the planes one after the other,
// bytes-per-line (BPL) bytes each, so a row has 8 x BPL (planar), 2 x BPL
// (packed) or BPL (256 colours) pixels, filler pixels included. A byte of C0h
// or more is a run of its low six bits' count of the next byte; any other byte
// stands for itself. A run may cross the end of a scan line. The 256-colour
// palette is the file's last 768 bytes (red, green, blue); 16-colour pictures
// keep theirs in header bytes 16..63.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "classic_readers/file_stream.h"
#include "platform/graphics_surface.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

inline constexpr std::size_t kPcxHeaderSize = 128;
inline constexpr std::size_t kPcxPaletteSize = 768;
/// Bytes a run can spill past the end of a scan line, rounded up: a scan-line
/// buffer holds the line's bytes plus this many.
inline constexpr std::size_t kPcxRunSpill = 63;
/// Buffer the PCX reader asks of its stream.
inline constexpr std::uint16_t kPcxStreamBufferSize = 8192;

/// The first 128 bytes of a PCX file, with the fields the reader uses.
struct PcxHeader {
  std::array<std::uint8_t, kPcxHeaderSize> bytes{};

  [[nodiscard]] std::uint8_t Manufacturer() const { return bytes[0]; }
  [[nodiscard]] std::uint8_t Version() const { return bytes[1]; }
  [[nodiscard]] std::uint8_t BitsPerPixel() const { return bytes[3]; }
  [[nodiscard]] std::uint16_t LeftEdge() const { return Word(4); }
  [[nodiscard]] std::uint16_t TopEdge() const { return Word(6); }
  [[nodiscard]] std::uint16_t RightEdge() const { return Word(8); }
  [[nodiscard]] std::uint16_t BottomEdge() const { return Word(10); }
  [[nodiscard]] std::uint8_t Planes() const { return bytes[65]; }
  [[nodiscard]] std::uint16_t BytesPerLine() const { return Word(66); }
  /// The 16-colour palette: 48 bytes from offset 16.
  [[nodiscard]] std::span<const std::uint8_t, 48> HeaderPalette() const {
    return std::span<const std::uint8_t, 48>(bytes.data() + 16, 48);
  }

 private:
  [[nodiscard]] std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
};

/// 2, 4, 8, 16 or 256 from bits per pixel and planes; 0 for any other pair.
[[nodiscard]] std::uint16_t PcxColourCount(const PcxHeader& header);
/// Right edge - left edge + 1, in 16-bit arithmetic.
[[nodiscard]] std::uint16_t PcxWidth(const PcxHeader& header);
/// Bottom edge - top edge + 1, in 16-bit arithmetic.
[[nodiscard]] std::uint16_t PcxHeight(const PcxHeader& header);

/// Reads the header of `name` (opened for reading only) and its palette: the
/// file's last 768 bytes when version is 5 and bits per pixel 8, else the 48
/// header palette bytes into the start of `palette`. Returns true when all 128
/// header bytes were read; otherwise the header keeps what it held before,
/// overwritten by whatever could be read, and the palette is left alone.
bool ReadPcxHeader(const std::string& name, PcxHeader& header,
                   std::array<std::uint8_t, kPcxPaletteSize>& palette);

/// Draws the PCX file `name` with its top-left corner at (x1, y1), clipped to
/// the area (x1, y1)-(x2, y2), and with `setPalette` loads its palette into
/// slots 0..15. Returns 0, 1001 for a file that is not an accepted variant (or
/// whose header is absurd: no bytes per line, edges out of order), 8 when no
/// row buffer can be had, or a stream code (10002 missing file, 10100 data ends
/// early, 10000 + a DOS code). Rows drawn before a failure stay drawn. With
/// 1001, the kReasonPcx* code that says why goes to *reason when reason is given.
[[nodiscard]] std::uint16_t LoadPcx(platform::GraphicsSurface& surface, std::int16_t x1,
                                    std::int16_t y1, std::int16_t x2, std::int16_t y2,
                                    bool setPalette, const std::string& name,
                                    Result* reason = nullptr);

/// The body of LoadPcx over an open stream positioned at the header; `size`
/// is the number of bytes from there to the end of the file. A failure to
/// read the 256-colour palette is left in the stream's status (the palette is
/// then loaded from what was read, zeros for the rest) and 0 is returned.
[[nodiscard]] std::uint16_t DecodePcx(platform::GraphicsSurface& surface, StreamRoot& stream,
                                      std::int32_t size, std::int16_t x1, std::int16_t y1,
                                      std::int16_t x2, std::int16_t y2, bool setPalette,
                                      Result* reason = nullptr);

/// Run state carried from one scan line to the next.
struct PcxRunState {
  /// Bytes of the last run that fell beyond the previous scan line (0..62).
  std::uint16_t runCarry = 0;
  /// The byte last read.
  std::uint8_t runValue = 0;
};

/// Decodes one scan line of `count` bytes into `destination`, starting with the
/// carried run. A run may spill up to 62 bytes past `count`; they begin the
/// next line. `destination` should hold count + kPcxRunSpill bytes; nothing is
/// ever written past its end. The stream's status is not looked at: after a
/// failure its zeros decode as literal bytes and the line simply ends.
void DecodePcxLine(StreamRoot& stream, PcxRunState& state, std::span<std::uint8_t> destination,
                   std::size_t count);

/// Turns a planar scan line (four planes of `bytesPerLine` bytes, plane k
/// supplying colour bit k) into 8 x bytesPerLine colour indexes, leftmost pixel
/// from bit 7. Writes no more than `pixels` holds, reads no more than `scanLine`.
void PlanesToIndexes(std::span<const std::uint8_t> scanLine, std::span<std::uint8_t> pixels,
                     std::size_t bytesPerLine);

}  // namespace mosslet::imaging
