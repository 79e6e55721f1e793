// TIFF through libtiff: the first page, through the library's RGBA reading,
// which turns every photometric variant into 8-bit colour the right way up.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

// No single buffer of the library's may pass this: a strip or tile, decoded.
// With the picture (3 bytes a pixel, 96 MB at most) and one band of the
// library's colour, it keeps a decoding under 300 MB.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{128} * 1024 * 1024;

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

// What the library's errors said about memory: a buffer past our bound (the
// picture is too large) or an allocation that failed (memory ran out).
struct MemoryErrors {
  bool pastBound = false;
  bool ranOut = false;

  [[nodiscard]] Result Failure(DecodedPicture& picture) const {
    if (pastBound) {
      picture.reason = kReasonMemoryBound;
      return kModernTooLarge;
    }
    return ranOut ? kResultNoMemory : kModernDecodeError;
  }
};

int NoteMemoryErrors(TIFF* /*tiff*/, void* data, const char* /*module*/, const char* format,
                     va_list /*arguments*/) {
  auto& errors = *static_cast<MemoryErrors*>(data);
  if (format == nullptr) return 1;
  if (std::strstr(format, "is beyond the") != nullptr) {
    errors.pastBound = true;
  } else if (std::strstr(format, "Out of memory") != nullptr ||
             std::strstr(format, "No space") != nullptr ||
             std::strstr(format, "allocate") != nullptr ||
             std::strstr(format, "Not enough memory") != nullptr) {
    errors.ranOut = true;
  }
  return 1;  // handled: the library prints nothing
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct ImageEnd {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Rows of a band of the library's colour: within bandBytes at 4 bytes a pixel,
// whole strips or tiles where those fit, and a multiple of 4 rows (any chroma
// subsampling's) otherwise. A strip taller than a band is decoded from its
// start for each band, a cost bounded by the strip's size.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t width, std::uint32_t height,
                       std::uint64_t bandBytes) {
  const std::uint64_t fit = std::max<std::uint64_t>(bandBytes / (std::uint64_t{4} * width), 1);
  std::uint32_t chunk = 0;
  if (TIFFIsTiled(tiff) != 0) {
    (void)TIFFGetField(tiff, TIFFTAG_TILELENGTH, &chunk);
  } else {
    (void)TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &chunk);
  }
  std::uint64_t rows = 0;
  if (chunk != 0 && chunk <= fit) {
    rows = fit / chunk * chunk;
  } else {
    rows = std::max<std::uint64_t>(fit / 4 * 4, std::min<std::uint64_t>(fit, 4));
  }
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rows, 1, height));
}

}  // namespace

Result DecodeTiff(std::span<const std::uint8_t> bytes, DecodedPicture& picture,
                  std::uint64_t bandBytes) {
  if (bytes.size() < 8) return kModernTruncated;
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (options == nullptr) return kResultNoMemory;
  MemoryErrors errors;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), NoteMemoryErrors, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), QuietTiff, nullptr);
  TiffSource source{bytes, 0};
  // "rm": read only, and never map the caller's memory as a file.
  const std::unique_ptr<TIFF, TiffCloser> tiff(
      TIFFClientOpenExt("picture", "rm", &source, ReadTiff, WriteTiff, SeekTiff, CloseTiff,
                        SizeTiff, nullptr, nullptr, options.get()));
  if (tiff == nullptr) return errors.Failure(picture);
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
    return kModernDecodeError;
  }
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;
  char message[1024] = {};
  if (TIFFRGBAImageOK(tiff.get(), message) != 1) return kModernDecodeError;
  // The library would refuse the buffer of such a strip or tile only after
  // reading it; refused here, it is named for what it is.
  const std::uint64_t chunkBytes =
      TIFFIsTiled(tiff.get()) != 0 ? TIFFTileSize64(tiff.get()) : TIFFStripSize64(tiff.get());
  if (chunkBytes > static_cast<std::uint64_t>(kMaxTiffAllocation)) {
    picture.reason = kReasonMemoryBound;
    return kModernTooLarge;
  }
  TIFFRGBAImage image{};
  if (TIFFRGBAImageBegin(&image, tiff.get(), 1, message) != 1) return errors.Failure(picture);
  const std::unique_ptr<TIFFRGBAImage, ImageEnd> imageEnd(&image);
  image.req_orientation = ORIENTATION_TOPLEFT;

  const std::uint32_t bandRows = BandRows(tiff.get(), width, height, bandBytes);
  // A file stored bottom up comes out of each band flipped: its bands are read
  // last first so that the rows still come top first. Bands start at a
  // multiple of bandRows either way, on a strip's or tile's edge.
  const bool bottomUp =
      image.orientation == ORIENTATION_BOTLEFT || image.orientation == ORIENTATION_BOTRIGHT ||
      image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
  std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * bandRows);
  // Reserved, not filled: a file whose data ends early costs only the rows it had.
  picture.pixels.reserve(static_cast<std::size_t>(width) * height);
  const std::uint32_t bands = (height - 1) / bandRows + 1;
  for (std::uint32_t step = 0; step < bands; ++step) {
    const std::uint32_t top = (bottomUp ? bands - 1 - step : step) * bandRows;
    const std::uint32_t rows = std::min(bandRows, height - top);
    image.row_offset = static_cast<int>(top);
    image.col_offset = 0;
    // stopOnError: a strip that does not decode fails the picture instead of
    // leaving a hole in it.
    if (TIFFRGBAImageGet(&image, band.data(), width, rows) != 1) return errors.Failure(picture);
    // The library hands colour already multiplied by its alpha, that is over black.
    std::transform(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(width) * rows,
                   std::back_inserter(picture.pixels), [](std::uint32_t value) {
                     return Rgb{static_cast<std::uint8_t>(TIFFGetR(value)),
                                static_cast<std::uint8_t>(TIFFGetG(value)),
                                static_cast<std::uint8_t>(TIFFGetB(value))};
                   });
  }
  picture.width = width;
  picture.height = height;
  picture.indexed = false;
  return kResultOk;
}

Result DecodeTiff(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  return DecodeTiff(bytes, picture, kTiffBandBytes);
}

}  // namespace mosslet::modern::detail
