// TIFF through libtiff: the first page, through the library's RGBA reading,
// which turns every photometric variant into 8-bit colour the right way up.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "modern/decoded_picture.h"
#include "modern/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

// No single buffer of the library's may pass this; a picture within the pixel
// bound needs far less.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} * 1024 * 1024;

struct TiffSource {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
};

TiffSource& SourceOf(thandle_t handle) { return *static_cast<TiffSource*>(handle); }

tmsize_t ReadTiff(thandle_t handle, void* destination, tmsize_t count) {
  TiffSource& source = SourceOf(handle);
  if (count <= 0 || source.position >= source.bytes.size()) return 0;
  const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(count),
                                                     source.bytes.size() - source.position);
  std::memcpy(destination, source.bytes.data() + source.position, take);
  source.position += take;
  return static_cast<tmsize_t>(take);
}

tmsize_t WriteTiff(thandle_t /*handle*/, void* /*source*/, tmsize_t /*count*/) { return 0; }

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  TiffSource& source = SourceOf(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = source.position;
  if (whence == SEEK_END) base = source.bytes.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  source.position = base + offset;
  return source.position;
}

int CloseTiff(thandle_t /*handle*/) { return 0; }

toff_t SizeTiff(thandle_t handle) { return SourceOf(handle).bytes.size(); }

int QuietTiff(TIFF* /*tiff*/, void* /*data*/, const char* /*module*/, const char* /*format*/,
              va_list /*arguments*/) {
  return 1;  // handled: the library prints nothing
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

std::uint16_t DecodeTiff(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  if (bytes.size() < 8) return kModernTruncated;
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (options == nullptr) return kModernTooLarge;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), QuietTiff, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), QuietTiff, nullptr);
  TiffSource source{bytes, 0};
  // "rm": read only, and never map the caller's memory as a file.
  const std::unique_ptr<TIFF, TiffCloser> tiff(
      TIFFClientOpenExt("picture", "rm", &source, ReadTiff, WriteTiff, SeekTiff, CloseTiff,
                        SizeTiff, nullptr, nullptr, options.get()));
  if (tiff == nullptr) return kModernDecodeError;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
    return kModernDecodeError;
  }
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;
  char message[1024] = {};
  if (TIFFRGBAImageOK(tiff.get(), message) != 1) return kModernDecodeError;

  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  // stopOnError: a strip that does not decode fails the picture instead of
  // leaving a hole in it.
  if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1) !=
      1) {
    return kModernDecodeError;
  }
  picture.width = width;
  picture.height = height;
  picture.indexed = false;
  picture.pixels.resize(raster.size());
  // The library hands colour already multiplied by its alpha, that is over black.
  std::transform(raster.begin(), raster.end(), picture.pixels.begin(), [](std::uint32_t value) {
    return Rgb{static_cast<std::uint8_t>(TIFFGetR(value)),
               static_cast<std::uint8_t>(TIFFGetG(value)),
               static_cast<std::uint8_t>(TIFFGetB(value))};
  });
  return 0;
}

}  // namespace mosslet::modern::detail
