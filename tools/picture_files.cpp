/*
 * Assembles the bitmap in a string, in file order: headers, colour table, then packed pixel rows.
 * The overload for nested rows, such as those Flat makes, flattens them and calls the first one.
 */
#include "picture_files.h"

namespace mosslet::testing {

namespace {
// Low byte first, as BMP requires on every machine; Put32 builds on this by writing the low half
// first.
void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

std::string MakeBmp4(int width, int height, std::span<const std::uint8_t> pixels) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  // Rows are padded to a multiple of 4 bytes, and 4 bytes hold 8 pixels: width 10 needs 5 bytes
  // and takes 8.
  const unsigned rowBytes = 4 * ((w + 7) / 8);
  std::string s = "BM";
  // The pixels start after 14 + 40 bytes of headers and 16 colours of 4 bytes, at offset 118.
  Put32(s, 14 + 40 + 64 + rowBytes * h);
  Put32(s, 0);
  Put32(s, 14 + 40 + 64);
  Put32(s, 40);
  Put32(s, w);
  Put32(s, h);
  Put16(s, 1);  // planes
  Put16(s, 4);  // bits per pixel
  Put32(s, 0);  // no compression
  Put32(s, rowBytes * h);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 16);  // colours used
  Put32(s, 0);
  static const std::uint8_t kEga[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  // Table entries are stored as blue, green, red and a zero byte.
  for (const auto& c : kEga) {
    s.push_back(static_cast<char>(c[2]));
    s.push_back(static_cast<char>(c[1]));
    s.push_back(static_cast<char>(c[0]));
    s.push_back(0);
  }
  // Counts down to row 0 and stays correct for unsigned r, also when h is 0.
  for (unsigned r = h; r-- > 0;) {
    std::string row(rowBytes, '\0');
    for (unsigned x = 0; x < w; ++x) {
      const unsigned v = pixels[static_cast<std::size_t>(r) * w + x] & 15u;
      // The left pixel of a pair takes the high half: colours 3 and 10 become 0x3A.
      row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
    }
    s += row;
  }
  return s;
}

std::string MakeBmp4(const std::vector<std::vector<std::uint8_t>>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height != 0 ? static_cast<int>(rows[0].size()) : 0;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Longer rows are cut to the first row's width; a shorter one would be read past its end, so
  // callers must not pass any.
  for (const auto& row : rows) pixels.insert(pixels.end(), row.begin(), row.begin() + width);
  return MakeBmp4(width, height, pixels);
}

std::vector<std::vector<std::uint8_t>> Flat(int width, int height, std::uint8_t colour) {
  return std::vector<std::vector<std::uint8_t>>(
      static_cast<std::size_t>(height),
      std::vector<std::uint8_t>(static_cast<std::size_t>(width), colour));
}

}  // namespace mosslet::testing
