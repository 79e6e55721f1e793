/*
 * Builds the small pictures that the hostile tables start from, and provides the little-endian
 * writers that overwrite their fields. Each builder fills in a header through the PutU functions
 * and then appends pixels drawn from one shared colour pattern. The PCX builders collect unpacked
 * scan lines first and compress them in one go, while the BMP and icon builders append raw rows
 * from the bottom up. No state is kept, so the same arguments give the same bytes each time.
 */
#include "hostile_pictures.h"

#include <vector>

namespace mosslet::hostile {

namespace {

// A pattern with long runs and some variety, so that both literal bytes and
// runs appear.
std::uint8_t Colour(int x, int y, int colours) {
  // The colour changes every 5 pixels and moves on by 3 per row: with 16 colours, row 1 starts
  // with five pixels of 3 and goes on with 4.
  return static_cast<std::uint8_t>(((x / 5) + (y * 3)) % colours);
}

// Packs the data as one stream without regard to line ends, so a run may go on from one plane or
// scan line into the next.
FileBytes RunLengthEncode(const std::vector<std::uint8_t>& data) {
  FileBytes out;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t n = 1;
    while (i + n < data.size() && data[i + n] == data[i] && n < 63) ++n;
    // A count byte has its top two bits set and the run length in the lower six, hence the limit
    // of 63: 100 equal bytes v become FF v E5 v. A single byte of 0xC0 or more needs a count too,
    // or it would be read as one: C5 becomes C1 C5.
    if (n > 1 || data[i] >= 0xC0) out += static_cast<char>(0xC0 | n);
    out += static_cast<char>(data[i]);
    i += n;
  }
  return out;
}

FileBytes PcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine) {
  FileBytes header(128, '\0');
  PutU8(header, pcx::kManufacturer, 10);
  PutU8(header, 1, 5);  // version
  PutU8(header, 2, 1);  // run-length encoded
  PutU8(header, pcx::kBitsPerPixel, static_cast<std::uint8_t>(bitsPerPixel));
  // The edges are inclusive, and left and top stay 0, so 16 columns give a right edge of 15.
  PutU16(header, pcx::kRight, static_cast<std::uint16_t>(width - 1));
  PutU16(header, pcx::kBottom, static_cast<std::uint16_t>(height - 1));
  for (int i = 0; i < 48; ++i)
    PutU8(header, 16 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i * 5));
  PutU8(header, pcx::kPlanes, static_cast<std::uint8_t>(planes));
  PutU16(header, pcx::kBytesPerLine, static_cast<std::uint16_t>(bytesPerLine));
  return header;
}

}  // namespace

void PutU8(FileBytes& bytes, std::size_t at, std::uint8_t value) {
  // Growing with zeros lets a builder set fields beyond the current end.
  if (bytes.size() < at + 1) bytes.resize(at + 1, '\0');
  bytes[at] = static_cast<char>(value);
}

void PutU16(FileBytes& bytes, std::size_t at, std::uint16_t value) {
  PutU8(bytes, at, static_cast<std::uint8_t>(value & 0xFF));
  PutU8(bytes, at + 1, static_cast<std::uint8_t>(value >> 8));
}

void PutU32(FileBytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

FileBytes MakePlanarPcx(int width, int height) {
  const int bytesPerLine = width / 8;
  std::vector<std::uint8_t> lines;
  for (int y = 0; y < height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < bytesPerLine; ++b) {
        std::uint8_t bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          // Plane 0 takes the lowest colour bit, and the leftmost pixel the top bit of the byte.
          // In row 1, pixels 0 to 4 have colour 3 and pixels 5 to 7 colour 4, so the first bytes
          // of the four planes are F8, F8, 07 and 00.
          if ((Colour(b * 8 + bit, y, 16) >> plane) & 1)
            bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
        }
        lines.push_back(bits);
      }
    }
  }
  return PcxHeader(1, 4, width, height, bytesPerLine) + RunLengthEncode(lines);
}

FileBytes MakePcx256(int width, int height) {
  std::vector<std::uint8_t> lines;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      lines.push_back(static_cast<std::uint8_t>(Colour(x, y, 40) * 6));
  }
  FileBytes file = PcxHeader(8, 1, width, height, width) + RunLengthEncode(lines);
  // This marker stands 769 bytes before the end of the file, just ahead of the 768 palette bytes.
  file += '\x0C';
  for (int i = 0; i < 768; ++i) file += static_cast<char>((i * 7) & 0xFF);
  return file;
}

FileBytes MakeBmp(int bitsPerPixel, int width, int height) {
  const int colours = 1 << bitsPerPixel;
  // Rows are padded to a multiple of 4 bytes: 8 pixels of 4 bits take 4 bytes, 9 take 8.
  const int rowBytes = bitsPerPixel == 4 ? 4 * ((width + 7) / 8) : 4 * ((width + 3) / 4);
  const std::size_t pixelOffset = 54 + 4 * static_cast<std::size_t>(colours);
  FileBytes file(pixelOffset, '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2,
         static_cast<std::uint32_t>(pixelOffset + static_cast<std::size_t>(rowBytes) * height));
  PutU32(file, bmp::kPixelOffset, static_cast<std::uint32_t>(pixelOffset));
  PutU32(file, bmp::kInfoSize, 40);
  PutU32(file, bmp::kWidth, static_cast<std::uint32_t>(width));
  PutU32(file, bmp::kHeight, static_cast<std::uint32_t>(height));
  PutU16(file, 26, 1);
  PutU16(file, bmp::kBitsPerPixel, static_cast<std::uint16_t>(bitsPerPixel));
  for (int i = 0; i < colours; ++i) {
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
    PutU8(file, at, static_cast<std::uint8_t>(i * 16));
    PutU8(file, at + 1, static_cast<std::uint8_t>(255 - i * 8));
    PutU8(file, at + 2, static_cast<std::uint8_t>(i * 4));
  }
  // A positive height means that the bottom row is stored first.
  for (int y = height - 1; y >= 0; --y) {
    FileBytes row(static_cast<std::size_t>(rowBytes), '\0');
    for (int x = 0; x < width; ++x) {
      const std::uint8_t colour = Colour(x, y, bitsPerPixel == 4 ? 16 : 256);
      if (bitsPerPixel == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<char>(colour);
      } else {
        auto& cell = row[static_cast<std::size_t>(x / 2)];
        cell = static_cast<char>(cell | (x % 2 == 0 ? colour << 4 : colour));
      }
    }
    file += row;
  }
  return file;
}

FileBytes MakeIcon() {
  FileBytes file(22, '\0');
  PutU16(file, ico::kType, 1);
  PutU16(file, ico::kCount, 1);
  PutU8(file, ico::kEntryWidth, 32);
  PutU8(file, 7, 32);
  PutU8(file, 8, 16);
  PutU16(file, 10, 1);
  PutU16(file, ico::kEntryBits, 4);
  PutU32(file, ico::kEntrySize, 744);
  PutU32(file, ico::kEntryOffset, 22);
  PutU32(file, 22, 40);
  PutU32(file, ico::kImageWidth, 32);
  // An icon's height field counts colour rows and mask rows together: 32 + 32.
  PutU32(file, ico::kImageHeight, 64);
  PutU16(file, 34, 1);
  PutU16(file, ico::kImageBits, 4);
  PutU32(file, 42, 640);
  // The standard Windows order of the 16 colours, blue-green-red-reserved.
  static constexpr std::uint32_t kColours[16] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (std::uint32_t rgb : kColours) {
    file += static_cast<char>(rgb & 0xFF);
    file += static_cast<char>((rgb >> 8) & 0xFF);
    file += static_cast<char>((rgb >> 16) & 0xFF);
    file += '\0';
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 2) {
      file += static_cast<char>((Colour(x, y, 16) << 4) | Colour(x + 1, y, 16));
    }
  }
  // The mask has one bit per pixel, 32 rows of 4 bytes; zero bits leave the pixels opaque.
  file += FileBytes(128, '\0');
  return file;
}

}  // namespace mosslet::hostile
