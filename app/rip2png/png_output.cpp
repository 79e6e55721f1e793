#include "png_output.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace mosslet::rip2png {

namespace {

mode_t CreationMode() {
  // mkstemp makes the file private; give the picture the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const platform::GraphicsSurface& surface,
                     const std::array<platform::PaletteTriple, 16>& palette, std::string& error) {
  const int width = surface.Width();
  const int height = surface.Height();
  std::vector<png_byte> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = surface.Row(y);
    pixels.insert(pixels.end(), row, row + width);
  }
  png_byte colourMap[16 * 3];
  for (unsigned i = 0; i < 16; ++i) {
    colourMap[3 * i] = static_cast<png_byte>(ScaleComponent(palette[i].red));
    colourMap[3 * i + 1] = static_cast<png_byte>(ScaleComponent(palette[i].green));
    colourMap[3 * i + 2] = static_cast<png_byte>(ScaleComponent(palette[i].blue));
  }

  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  (void)fchmod(fd, CreationMode());
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const bool written =
      png_image_write_to_stdio(&image, file, 0, pixels.data(), width, colourMap) != 0;
  const std::string pngMessage = image.message;
  png_image_free(&image);
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;

  if (!written || !flushed || !closed) {
    error = !written ? "cannot encode the PNG: " + pngMessage
                     : "cannot write " + temp + ": " + std::strerror(flushed ? errno : flushError);
    unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace mosslet::rip2png
