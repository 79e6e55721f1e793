/*
 * Finds the first 32 x 32, 16-colour image in an icon file and turns it into screen colour
 * indexes. LoadIco calls ReadIcoPixels, which walks the directory, checks each image header and
 * reads palette and bitmap. BuildIcoColourMap then reduces the palette to 16 screen indexes, and
 * the bitmap's 4-bit values are looked up in that map. DrawIconPixels runs only after everything
 * was read, so a failed load draws nothing. IconPixels is stored column by column, at x * 32 + y,
 * and the reading and drawing loops must agree on that.
 */
#include "classic_readers/ico_reader.h"

#include <algorithm>

#include "classic_readers/dos_input.h"
#include "results/result_codes.h"

namespace mosslet::imaging {

namespace {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

struct StandardColour {
  Rgb colour;
  std::uint8_t screenIndex;
};

// The 16 colours of the standard Windows icon palette and the screen colour
// index that shows each.
constexpr std::array<StandardColour, 16> kWindowsColours = {{
    {{0x00, 0x00, 0x00}, 0},
    {{0x80, 0x00, 0x00}, 4},
    {{0x00, 0x80, 0x00}, 2},
    {{0x80, 0x80, 0x00}, 6},
    {{0x00, 0x00, 0x80}, 1},
    {{0x80, 0x00, 0x80}, 5},
    {{0x00, 0x80, 0x80}, 3},
    {{0xC0, 0xC0, 0xC0}, 7},
    {{0x80, 0x80, 0x80}, 8},
    {{0xFF, 0x00, 0x00}, 12},
    {{0x00, 0xFF, 0x00}, 10},
    {{0xFF, 0xFF, 0x00}, 14},
    {{0x00, 0x00, 0xFF}, 9},
    {{0xFF, 0x00, 0xFF}, 13},
    {{0x00, 0xFF, 0xFF}, 11},
    {{0xFF, 0xFF, 0xFF}, 15},
}};

// The screen's 16 default colours in 8-bit components, by colour index.
constexpr std::array<Rgb, 16> kDefaultScreenColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;
// The least an information header may have; the palette is found by the size the header itself
// gives, which can be larger.
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kBitmapBytes = 512;  // 32 rows of 16 bytes
constexpr std::size_t kBytesPerIconRow = 16;

std::uint16_t Word(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
std::uint32_t Dword(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Exact matches come first because distance alone would merge standard colours: 80 80 80 is nearer
// to AA AA AA (5292) than to 55 55 55 (5547) and would become 7, the index of C0 C0 C0, instead of
// 8.
std::uint8_t ScreenColourFor(Rgb colour) {
  for (const StandardColour& standard : kWindowsColours) {
    if (standard.colour.red == colour.red && standard.colour.green == colour.green &&
        standard.colour.blue == colour.blue) {
      return standard.screenIndex;
    }
  }
  std::uint8_t best = 0;
  // Negative means no candidate yet, so index 0 is always taken first. For 00 00 55, indexes 0 and
  // 1 are both 7225 away, and 0 stays.
  long bestDistance = -1;
  for (std::size_t i = 0; i < kDefaultScreenColours.size(); ++i) {
    const long dr = static_cast<long>(colour.red) - kDefaultScreenColours[i].red;
    const long dg = static_cast<long>(colour.green) - kDefaultScreenColours[i].green;
    const long db = static_cast<long>(colour.blue) - kDefaultScreenColours[i].blue;
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly nearer only: a tie keeps the lower index.
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

// An image this reader can draw: 32 x 32 colour bitmap plus mask, 4 bits per
// pixel, uncompressed.
bool IsDrawableImage(const std::array<std::uint8_t, kInfoHeaderSize>& info) {
  const std::uint32_t headerSize = Dword(&info[0]);
  const auto width = static_cast<std::int32_t>(Dword(&info[4]));
  // The stored height counts the colour rows and the mask rows together, hence 64 for a 32-row
  // icon. It is read as signed, so a top-down image with height -64 is refused.
  const auto height = static_cast<std::int32_t>(Dword(&info[8]));
  const std::uint16_t bits = Word(&info[14]);
  const std::uint32_t compression = Dword(&info[16]);
  return headerSize >= kInfoHeaderSize && width == kIconSide && height == 2 * kIconSide &&
         bits == 4 && compression == 0;
}

}  // namespace

// Entries beyond the end of the span count as black and map to index 0. The last test needs only
// the red byte at 4 * i + 2, so the fourth byte of an entry may be missing.
IcoColourMap BuildIcoColourMap(std::span<const std::uint8_t> bgrxPalette) {
  IcoColourMap map{};
  for (std::size_t i = 0; i < map.size(); ++i) {
    Rgb colour{0, 0, 0};
    if (4 * i + 2 < bgrxPalette.size()) {
      // The file stores blue, green, red; Rgb wants red first.
      colour = Rgb{bgrxPalette[4 * i + 2], bgrxPalette[4 * i + 1], bgrxPalette[4 * i]};
    }
    map[i] = ScreenColourFor(colour);
  }
  return map;
}

// Leaves `pixels` untouched unless it returns 0, since the array is filled only after the last
// read has been checked.
std::uint16_t ReadIcoPixels(const std::string& name, IconPixels& pixels) {
  detail::DosInputFile file;
  if (const std::uint16_t code = file.Open(name); code != 0) return code;
  // No check is needed here: if Size fails, the result is held, the directory read does nothing
  // and the test after it returns the code.
  const std::int64_t size = file.Size();
  std::array<std::uint8_t, kDirectoryHeaderSize> directory{};
  (void)file.Read(directory.data(), directory.size());
  if (file.IoResult() != 0) return file.IoResult();

  const std::uint16_t imageCount = Word(&directory[4]);
  bool cut = false;  // an entry or image header lies past the end of the file
  for (std::uint32_t i = 0; i < imageCount; ++i) {
    const std::int64_t entryAt = static_cast<std::int64_t>(kDirectoryHeaderSize) +
                                 static_cast<std::int64_t>(kDirectoryEntrySize) * i;
    // Later entries lie even further on, so the walk ends here. In a 30-byte file that announces
    // two images, entry 0 ends at 22 and entry 1 would end at 38.
    if (entryAt + static_cast<std::int64_t>(kDirectoryEntrySize) > size) {
      cut = true;
      break;
    }
    std::array<std::uint8_t, kDirectoryEntrySize> entry{};
    file.SeekTo(entryAt);
    (void)file.Read(entry.data(), entry.size());
    if (file.IoResult() != 0) return file.IoResult();

    const std::int64_t imageAt = Dword(&entry[12]);
    // The sum is made in 64 bits, so an offset near 2^32 cannot wrap round and pass. Only this
    // image is skipped, as a later entry may point inside the file.
    if (imageAt + static_cast<std::int64_t>(kInfoHeaderSize) > size) {
      cut = true;
      continue;
    }
    std::array<std::uint8_t, kInfoHeaderSize> info{};
    file.SeekTo(imageAt);
    (void)file.Read(info.data(), info.size());
    if (file.IoResult() != 0) return file.IoResult();
    if (!IsDrawableImage(info)) continue;

    const std::uint32_t coloursUsed = Dword(&info[32]);
    // The bitmap follows the palette directly, so reading the right number of entries also places
    // the next read: 2 colours take 8 bytes, and the bitmap starts at the ninth. Entries not read
    // stay zero and come out black.
    const std::size_t entries = (coloursUsed != 0 && coloursUsed < 16) ? coloursUsed : 16;
    std::array<std::uint8_t, 64> palette{};
    std::array<std::uint8_t, kBitmapBytes> bitmap{};
    file.SeekTo(imageAt + Dword(&info[0]));
    (void)file.Read(palette.data(), entries * 4);
    (void)file.Read(bitmap.data(), bitmap.size());
    // One test covers the seek and both reads, because the first failure is kept and stops what
    // follows.
    if (file.IoResult() != 0) return file.IoResult();

    const IcoColourMap map = BuildIcoColourMap(palette);
    // Rows are stored bottom first, two pixels to a byte with the left one in the high four bits.
    // Byte 17 gives x = 2 and y = 30, so it fills elements 94 and 126. The mask rows after the
    // bitmap are not read, so every pixel gets a colour.
    for (std::size_t k = 0; k < kBitmapBytes; ++k) {
      const std::size_t x = 2 * (k % kBytesPerIconRow);
      const std::size_t y = kIconSide - 1 - k / kBytesPerIconRow;
      pixels[x * kIconSide + y] = map[bitmap[k] >> 4];
      pixels[(x + 1) * kIconSide + y] = map[bitmap[k] & 0x0F];
    }
    return 0;
  }
  // Reached when no image was drawable. A short read takes precedence if any entry or header lay
  // past the end; a directory with no entries gives the other code.
  return cut ? kResultShortRead : kResultIcoNotAccepted;
}

void DrawIconPixels(platform::GraphicsSurface& surface, int x0, int y0, const IconPixels& pixels) {
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      surface.WritePixel(x0 + x, y0 + y, pixels[static_cast<std::size_t>(x * kIconSide + y)]);
    }
  }
}

std::uint16_t LoadIco(platform::GraphicsSurface& surface, const std::string& name) {
  IconPixels pixels{};
  const std::uint16_t result = ReadIcoPixels(name, pixels);
  if (result == 0) DrawIconPixels(surface, 0, 0, pixels);
  return result;
}

}  // namespace mosslet::imaging
