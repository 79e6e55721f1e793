// Every Windows and OS/2 bitmap in full colour: 1 to 32 bits per pixel, RLE4
// and RLE8, bit-field masks, bottom-up or top-down. The same device-
// independent bitmap decoding reads the BMP images inside icons.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "full_colour/byte_view.h"
#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr std::size_t kInfoHeaderSize = 40;

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t largest = 0;  // the channel's value at full strength

  explicit Channel(std::uint32_t channelMask = 0) : mask(channelMask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    largest = mask >> shift;
  }
  [[nodiscard]] std::uint8_t Of(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
  }
};

struct DibLayout {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative for top-down rows
  std::uint32_t bits = 0;
  std::uint32_t compression = kCompressionRgb;
  std::uint32_t coloursUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

Result ReadLayout(const ByteView& dib, DibLayout& layout) {
  layout.headerSize = dib.U32(0);
  if (layout.headerSize < kCoreHeaderSize || !dib.Holds(0, layout.headerSize)) {
    return dib.Size() < 4 || !dib.Holds(0, std::max<std::size_t>(layout.headerSize, 4))
               ? kModernTruncated
               : kModernDecodeError;
  }
  if (layout.headerSize == kCoreHeaderSize) {
    layout.width = dib.U16(4);
    layout.height = dib.U16(6);
    layout.bits = dib.U16(10);
    return 0;
  }
  if (layout.headerSize < 16) return kModernDecodeError;
  layout.width = dib.S32(4);
  layout.height = dib.S32(8);
  layout.bits = dib.U16(14);
  if (layout.headerSize >= 20) layout.compression = dib.U32(16);
  if (layout.headerSize >= 36) layout.coloursUsed = dib.U32(32);
  // OS/2 2.x headers (any size but the Windows ones) use 3 for Huffman and 4
  // for RLE24, which no one writes.
  const bool windows = layout.headerSize == kInfoHeaderSize || layout.headerSize == 52 ||
                       layout.headerSize == 56 || layout.headerSize >= 108;
  if (!windows && layout.compression > kCompressionRle4) return kModernDecodeError;
  if (layout.compression == kCompressionBitFields ||
      layout.compression == kCompressionAlphaBitFields) {
    // Masks inside a long header, or just after the 40-byte one.
    const std::size_t count = layout.compression == kCompressionAlphaBitFields ? 4 : 3;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = kInfoHeaderSize + 4 * i;
      if (!dib.Holds(at, 4)) return kModernTruncated;
      layout.masks[i] = dib.U32(at);
    }
  }
  if (layout.headerSize >= 56 && layout.compression == kCompressionBitFields) {
    layout.masks[3] = dib.U32(52);
  }
  return 0;
}

// Where the palette starts: after the header and the masks that follow a
// 40-byte one.
std::size_t PaletteStart(const DibLayout& layout) {
  std::size_t start = layout.headerSize;
  if (layout.headerSize == kInfoHeaderSize) {
    if (layout.compression == kCompressionBitFields) start += 12;
    if (layout.compression == kCompressionAlphaBitFields) start += 16;
  }
  return start;
}

std::uint32_t RowBytes(std::uint64_t width, std::uint32_t bits) {
  return static_cast<std::uint32_t>((width * bits + 31) / 32 * 4);
}

// The RLE8 / RLE4 stream into bottom-up rows of indexes; pixels it skips keep
// index 0. A stream that ends early leaves the rest at 0, as viewers show it.
void DecodeRle(std::span<const std::uint8_t> data, bool four, std::uint32_t width,
               std::uint32_t height, std::vector<std::uint8_t>& indexes) {
  std::size_t at = 0;
  std::uint32_t x = 0;
  std::uint32_t row = 0;  // counted from the bottom
  const auto put = [&](std::uint8_t index) {
    if (x < width && row < height) {
      indexes[static_cast<std::size_t>(height - 1 - row) * width + x] = index;
    }
    ++x;
  };
  while (at + 1 < data.size() && row < height) {
    const std::uint8_t count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i) {
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // move
      if (at + 1 >= data.size()) return;
      x += data[at];
      row += data[at + 1];
      at += 2;
    } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      for (unsigned i = 0; i < value; ++i) {
        const std::size_t byteAt = at + (four ? i / 2 : i);
        if (byteAt >= data.size()) return;
        const std::uint8_t byte = data[byteAt];
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      at += (bytes + 1) / 2 * 2;
    }
    if (x > width + 255u * 2) x = width;  // moves past the row's end draw nothing more
  }
}

}  // namespace

Result DecodeDib(std::span<const std::uint8_t> bytes, std::size_t pixelOffset, bool icon,
                 DecodedPicture& picture) {
  const ByteView dib(bytes);
  DibLayout layout;
  if (const Result read = ReadLayout(dib, layout); read != 0) return read;

  std::int64_t height = layout.height;
  if (icon) height /= 2;  // the colour bitmap and its mask, one above the other
  const bool topDown = height < 0;
  const std::uint64_t rows = static_cast<std::uint64_t>(topDown ? -height : height);
  if (layout.width <= 0 || !PictureSizeAllowed(static_cast<std::uint64_t>(layout.width), rows)) {
    return layout.width <= 0 || rows == 0 ? kModernDecodeError : kModernTooLarge;
  }
  const auto width = static_cast<std::uint32_t>(layout.width);
  const auto rowCount = static_cast<std::uint32_t>(rows);

  const std::uint32_t bits = layout.bits;
  const std::uint32_t compression = layout.compression;
  const bool rle = compression == kCompressionRle8 || compression == kCompressionRle4;
  const bool fields =
      compression == kCompressionBitFields || compression == kCompressionAlphaBitFields;
  switch (compression) {
    case kCompressionRgb:
      if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
          bits != 32) {
        return kModernDecodeError;
      }
      break;
    case kCompressionRle8:
    case kCompressionRle4:
      if (bits != (compression == kCompressionRle8 ? 8u : 4u) || topDown || icon) {
        return kModernDecodeError;
      }
      break;
    case kCompressionBitFields:
    case kCompressionAlphaBitFields:
      if (bits != 16 && bits != 32) return kModernDecodeError;
      break;
    default:
      return kModernDecodeError;
  }

  // The palette: entries of 3 bytes in OS/2 1.x files, else 4 (blue, green, red).
  const bool indexed = bits <= 8;
  const std::size_t paletteStart = PaletteStart(layout);
  std::size_t paletteEnd = paletteStart;
  picture.palette.clear();
  if (indexed) {
    const std::size_t entrySize = layout.headerSize == kCoreHeaderSize ? 3 : 4;
    std::size_t entries = layout.coloursUsed != 0 && layout.coloursUsed < (1u << bits)
                              ? layout.coloursUsed
                              : (std::size_t{1} << bits);
    // A palette never runs into the pixels, nor past the file's end.
    const std::size_t limit = pixelOffset > paletteStart ? pixelOffset : dib.Size();
    entries = limit > paletteStart ? std::min(entries, (limit - paletteStart) / entrySize) : 0;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t at = paletteStart + i * entrySize;
      picture.palette.push_back(Rgb{dib.U8(at + 2), dib.U8(at + 1), dib.U8(at)});
    }
    paletteEnd = paletteStart + entries * entrySize;
  }
  // An icon's pixels follow its palette; a BMP file says where they are.
  const std::size_t dataStart = icon || pixelOffset == 0 ? paletteEnd : pixelOffset;
  const std::span<const std::uint8_t> data = dib.From(dataStart);
  if (dataStart > dib.Size()) return kModernTruncated;

  picture.width = width;
  picture.height = rowCount;
  picture.indexed = indexed;
  const std::size_t count = static_cast<std::size_t>(width) * rowCount;
  if (rle) {
    picture.indexes.assign(count, 0);
    DecodeRle(data, compression == kCompressionRle4, width, rowCount, picture.indexes);
    return 0;
  }

  const std::uint64_t rowBytes = RowBytes(width, bits);
  if (rowBytes * rowCount > data.size()) return kModernTruncated;
  const auto rowAt = [&](std::uint32_t y) {  // y counted from the top
    const std::uint32_t stored = topDown ? y : rowCount - 1 - y;
    return data.data() + static_cast<std::size_t>(stored) * rowBytes;
  };

  if (indexed) {
    picture.indexes.resize(count);
    const std::uint32_t perByte = 8 / bits;
    const std::uint32_t valueMask = (1u << bits) - 1;
    for (std::uint32_t y = 0; y < rowCount; ++y) {
      const std::uint8_t* row = rowAt(y);
      std::uint8_t* out = picture.indexes.data() + static_cast<std::size_t>(y) * width;
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t shift = 8 - bits * (x % perByte + 1);
        out[x] = static_cast<std::uint8_t>((row[x / perByte] >> shift) & valueMask);
      }
    }
  } else {
    std::array<Channel, 4> channels{Channel(), Channel(), Channel(), Channel()};
    bool alpha = false;
    if (fields) {
      for (std::size_t i = 0; i < 4; ++i) channels[i] = Channel(layout.masks[i]);
      alpha = layout.masks[3] != 0;
    } else if (bits == 16) {
      channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
    } else {
      channels = {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF), Channel(0xFF000000u)};
      // A 32-bit BMP keeps its fourth byte for alpha only in a header that says
      // so; an icon's 32-bit image always does.
      alpha = bits == 32 && (icon || layout.headerSize >= 56);
      if (bits == 32 && layout.headerSize >= 56 && !icon) {
        channels[3] = Channel(dib.U32(52));
        alpha = channels[3].mask != 0;
      }
    }
    picture.pixels.resize(count);
    std::vector<std::uint8_t> alphas(alpha ? count : 0);
    bool anyAlpha = false;
    const std::uint32_t bytesPerPixel = bits / 8;
    for (std::uint32_t y = 0; y < rowCount; ++y) {
      const std::uint8_t* row = rowAt(y);
      const std::size_t first = static_cast<std::size_t>(y) * width;
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
        std::uint32_t value = p[0] | (static_cast<std::uint32_t>(p[1]) << 8);
        if (bytesPerPixel >= 3) value |= static_cast<std::uint32_t>(p[2]) << 16;
        if (bytesPerPixel == 4) value |= static_cast<std::uint32_t>(p[3]) << 24;
        picture.pixels[first + x] =
            Rgb{channels[0].Of(value), channels[1].Of(value), channels[2].Of(value)};
        if (alpha) {
          alphas[first + x] = channels[3].Of(value);
          anyAlpha = anyAlpha || alphas[first + x] != 0;
        }
      }
    }
    // Alpha that is zero everywhere is an unused byte, not a transparent picture.
    if (anyAlpha) {
      for (std::size_t i = 0; i < count; ++i) {
        Rgb& pixel = picture.pixels[i];
        pixel = Rgb{OverBlack(pixel.red, alphas[i]), OverBlack(pixel.green, alphas[i]),
                    OverBlack(pixel.blue, alphas[i])};
      }
      return 0;  // an icon's mask says nothing more
    }
  }

  if (icon) {
    // The transparency mask after the colour rows: set bits show black,
    // unless the image's own alpha already decided.
    const std::uint64_t maskRowBytes = RowBytes(width, 1);
    const std::span<const std::uint8_t> mask = data.size() >= rowBytes * rowCount
                                                   ? data.subspan(rowBytes * rowCount)
                                                   : std::span<const std::uint8_t>{};
    if (mask.size() >= maskRowBytes * rowCount) {
      ApplyIconMask(mask, maskRowBytes, picture);
    }
  }
  return 0;
}

void ApplyIconMask(std::span<const std::uint8_t> mask, std::uint64_t maskRowBytes,
                   DecodedPicture& picture) {
  const std::uint32_t width = picture.width;
  const std::uint32_t height = picture.height;
  const auto hidden = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* row = mask.data() + static_cast<std::size_t>(height - 1 - y) * maskRowBytes;
    return ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
  };
  bool any = false;
  for (std::uint32_t y = 0; y < height && !any; ++y) {
    for (std::uint32_t x = 0; x < width && !any; ++x) any = hidden(x, y);
  }
  if (!any) return;
  if (picture.indexed) {
    picture.pixels = ExpandIndexes(picture);
    picture.indexed = false;
    picture.indexes.clear();
    picture.palette.clear();
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (hidden(x, y)) picture.pixels[static_cast<std::size_t>(y) * width + x] = Rgb{};
    }
  }
}

Result DecodeBmp(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  const ByteView file(bytes);
  if (file.Size() < kFileHeaderSize + 4) return kModernTruncated;
  if (file.U8(0) != 'B' || file.U8(1) != 'M') return kModernDecodeError;
  const std::uint32_t offset = file.U32(10);
  // An offset inside the headers is a broken field: the pixels then follow the palette.
  const std::size_t pixelOffset = offset > kFileHeaderSize ? offset - kFileHeaderSize : 0;
  return DecodeDib(file.From(kFileHeaderSize), pixelOffset, false, picture);
}

}  // namespace mosslet::modern::detail
