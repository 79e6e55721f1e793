// PNG through libpng. libpng reports errors by jumping back to the setjmp of
// ReadPng; that function therefore creates no object with a destructor and
// keeps every value it needs after a jump in the caller-owned PngContext.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

// Largest buffer for one ancillary chunk; the EXIF block and colour profiles
// that pictures carry are far smaller.
constexpr png_alloc_size_t kMaxPngChunkBytes = png_alloc_size_t{8} * 1024 * 1024;

struct PngContext {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  Result failure = 0;  // set before a jump that has a more precise cause
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> raw;  // 4 bytes per pixel, or 1 index per pixel
  std::vector<png_bytep> rows;
};

void ReadPngBytes(png_structp png, png_bytep destination, png_size_t count) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (context->bytes.size() - context->position < count) {
    context->failure = kModernTruncated;
    png_error(png, "file ends early");
  }
  std::memcpy(destination, context->bytes.data() + context->position, count);
  context->position += count;
}

// libpng names a failed allocation "Out of memory" (or "Insufficient memory"
// for a chunk): memory ran out, the file may be sound.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (context != nullptr && context->failure == 0 && message != nullptr &&
      (std::strstr(message, "Out of memory") != nullptr ||
       std::strstr(message, "nsufficient memory") != nullptr)) {
    context->failure = kResultNoMemory;
  }
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void TakePalette(PngContext& context, DecodedPicture& picture) {
  png_colorp colours = nullptr;
  int colourCount = 0;
  if (png_get_PLTE(context.png, context.info, &colours, &colourCount) == 0) colourCount = 0;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_color_16p transparentGrey = nullptr;
  if (png_get_tRNS(context.png, context.info, &alphas, &alphaCount, &transparentGrey) == 0) {
    alphaCount = 0;
  }
  if (colourCount > 256) colourCount = 256;
  picture.palette.resize(static_cast<std::size_t>(colourCount));
  for (int i = 0; i < colourCount; ++i) {
    const std::uint8_t alpha = (alphas != nullptr && i < alphaCount) ? alphas[i] : 255;
    picture.palette[static_cast<std::size_t>(i)] =
        Rgb{OverBlack(colours[i].red, alpha), OverBlack(colours[i].green, alpha),
            OverBlack(colours[i].blue, alpha)};
  }
}

// True when a chunk up to the end marker claims more bytes than the file has
// left. Every such chunk is read (the decoder reads to the end marker), so
// libpng would fail on it as cut short too, but only after taking a buffer of
// the claimed length, up to 2 GB, for a text or EXIF chunk (and clearing it).
bool ChunkRunsPastTheEnd(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kSignatureSize = 8;
  constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
  if (bytes.size() < kSignatureSize || png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0) {
    return false;  // libpng names what is wrong
  }
  std::size_t at = kSignatureSize;
  while (at + 8 <= bytes.size()) {
    const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) |
                                 (bytes[at + 2] << 8) | bytes[at + 3];
    if (length + kChunkOverhead > bytes.size() - at) return true;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return false;
    at += static_cast<std::size_t>(length) + kChunkOverhead;
  }
  return false;
}

// Returns 0 or a failure code; a libpng error lands here again with 1.
Result ReadPng(PngContext& context, DecodedPicture& picture) {
  if (setjmp(png_jmpbuf(context.png)) != 0) {
    return context.failure != 0 ? context.failure : Result{kModernDecodeError};
  }
  png_set_read_fn(context.png, &context, ReadPngBytes);
  // A chunk beside the pixels (text, profile, EXIF) never needs more; without
  // a bound libpng takes a chunk's claimed length, up to 2 GB, before reading it.
  png_set_chunk_malloc_max(context.png, kMaxPngChunkBytes);
  png_read_info(context.png, context.info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(context.png, context.info, &width, &height, &bitDepth, &colourType, &interlace,
               nullptr, nullptr);
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;

  std::size_t bytesPerPixel = 4;
  picture.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (picture.indexed) {
    bytesPerPixel = 1;
    png_set_packing(context.png);
    TakePalette(context, picture);
  } else {
    png_set_expand(context.png);
    png_set_scale_16(context.png);
    png_set_gray_to_rgb(context.png);
    png_set_filler(context.png, 0xFF, PNG_FILLER_AFTER);
  }
  (void)png_set_interlace_handling(context.png);
  png_read_update_info(context.png, context.info);
  if (png_get_rowbytes(context.png, context.info) != width * bytesPerPixel) {
    return kModernDecodeError;
  }

  context.raw.resize(static_cast<std::size_t>(width) * height * bytesPerPixel);
  context.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    context.rows[y] = context.raw.data() + static_cast<std::size_t>(y) * width * bytesPerPixel;
  }
  png_read_image(context.png, context.rows.data());
  // The chunks after the pixels, up to the end marker: a cut file fails here.
  png_read_end(context.png, context.info);
  png_uint_32 exifSize = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(context.png, context.info, &exifSize, &exif) != 0 && exif != nullptr) {
    picture.orientation = ExifOrientation({exif, exifSize});
  }
  picture.width = width;
  picture.height = height;
  return 0;
}

}  // namespace

Result DecodePng(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  if (ChunkRunsPastTheEnd(bytes)) return kModernTruncated;
  PngContext context;
  context.bytes = bytes;
  context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (context.png == nullptr) return kResultNoMemory;
  context.info = png_create_info_struct(context.png);
  if (context.info == nullptr) {
    png_destroy_read_struct(&context.png, nullptr, nullptr);
    return kResultNoMemory;
  }
  Result result = kResultNoMemory;
  try {
    result = ReadPng(context, picture);
  } catch (const std::bad_alloc&) {
    // Thrown by our own buffers, never from inside libpng.
  }
  png_destroy_read_struct(&context.png, &context.info, nullptr);
  if (result != 0) return result;

  if (picture.indexed) {
    picture.indexes = std::move(context.raw);
    return 0;
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const std::uint8_t* source = context.raw.data();
  for (Rgb& pixel : picture.pixels) {
    pixel = Rgb{OverBlack(source[0], source[3]), OverBlack(source[1], source[3]),
                OverBlack(source[2], source[3])};
    source += 4;
  }
  return 0;
}

}  // namespace mosslet::modern::detail
