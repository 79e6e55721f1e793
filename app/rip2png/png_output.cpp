/*
 * Turns a replayed screen into a PNG held wholly in memory, then writes it out through the
 * platform's output place. WriteIndexedPng runs the steps in order: encode, open, write, sync
 * where a file is being replaced, commit. Encoding comes first, so a picture that cannot be
 * encoded never touches the output. RefusedPngOutput is a separate check that WriteIndexedPng does
 * not repeat, so a caller makes it beforehand.
 */
#include "png_output.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/output_place.h"

namespace mosslet::rip2png {

namespace {

// Writes all of bytes; returns 0 or an errno value.
int WriteAll(int fd, const std::vector<png_byte>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal that arrives before any byte is written is no failure, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing sets no error; reporting a full device keeps the loop from
    // spinning forever.
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool EncodePng(const platform::GraphicsSurface& surface,
               const std::array<platform::PaletteTriple, 16>& palette, int height,
               std::vector<png_byte>& encoded, std::string& message) {
  const int width = surface.Width();
  std::vector<png_byte> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rounding down keeps the source row below the surface's height: for 350 rows stretched to
    // 480, y = 1 reads row 0 and y = 479 reads row 349.
    const std::uint8_t* row =
        surface.Row(static_cast<int>(static_cast<long long>(y) * surface.Height() / height));
    pixels.insert(pixels.end(), row, row + width);
  }
  png_byte colourMap[16 * 3];
  for (unsigned i = 0; i < 16; ++i) {
    colourMap[3 * i] = static_cast<png_byte>(ScaleComponent(palette[i].red));
    colourMap[3 * i + 1] = static_cast<png_byte>(ScaleComponent(palette[i].green));
    colourMap[3 * i + 2] = static_cast<png_byte>(ScaleComponent(palette[i].blue));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // With 16 entries libpng packs the one-byte pixels into 4 bits each, so a pixel value must stay
  // below 16.
  image.colormap_entries = 16;
  png_alloc_size_t size = 0;
  // A null buffer makes libpng only report the size needed; the second call does the real write
  // into a buffer of that size.
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width, colourMap) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), width,
                                   colourMap) != 0;
    encoded.resize(size);
  }
  if (!ok) message = image.message;
  png_image_free(&image);
  return ok;
}

}  // namespace

std::string RefusedPngOutput(const std::string& input, const std::string& output) {
  // Standard output may be redirected to the input file, so it is compared by its device path.
  const std::string target = output == kStandardOutputName ? "/dev/stdout" : output;
  if (platform::SameRegularFile(input, target)) {
    return output + ": is the input file itself; it is not replaced";
  }
  return {};
}

bool WriteIndexedPng(const std::string& path, const platform::GraphicsSurface& surface,
                     const std::array<platform::PaletteTriple, 16>& palette, std::string& error,
                     int height) {
  std::vector<png_byte> encoded;
  std::string message;
  if (!EncodePng(surface, palette, height > 0 ? height : surface.Height(), encoded, message)) {
    error = "cannot encode the PNG: " + message;
    return false;
  }
  const std::string target = path == kStandardOutputName ? "/dev/stdout" : path;
  platform::OutputPlace place;
  if (const int err = platform::OpenOutput(target, place); err != 0) {
    error = path + ": cannot create or replace the output: " + std::strerror(err);
    return false;
  }
  int err = WriteAll(place.fd, encoded);
  // A replaced file is on disk before it takes the old one's name.
  if (err == 0 && (place.unnamed || !place.tempPath.empty()) && ::fsync(place.fd) != 0) {
    err = errno;
  }
  if (err != 0) {
    // The error code is already held in err, so the cleanup cannot change the reason reported.
    platform::DiscardOutput(place);
    error = path + ": cannot write: " + std::strerror(err);
    return false;
  }
  if (const int committed = platform::CommitOutput(place); committed != 0) {
    error = path + ": cannot write: " + std::strerror(committed);
    return false;
  }
  return true;
}

}  // namespace mosslet::rip2png
