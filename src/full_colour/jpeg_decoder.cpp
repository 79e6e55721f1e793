// JPEG through libjpeg-turbo. The library reports errors by jumping back to
// the setjmp of ReadJpeg; that function creates no object with a destructor
// and keeps what it needs after a jump in the caller-owned JpegContext.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

// More scans than any real progressive file has; a crafted file with
// thousands of tiny scans would otherwise take minutes.
constexpr int kMaxJpegScans = 500;
// The decoder's own working memory (coefficient buffers of progressive files).
constexpr long kMaxJpegWorkingMemory = 512L * 1024 * 1024;

struct JpegContext {
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  Result failure = 0;
  // Decoding bytes we ended with an end marker of our own: any sign that the
  // data itself ran short then fails the picture.
  bool endAdded = false;
  jpeg_decompress_struct info{};
  std::vector<JSAMPLE> row;
};

JpegContext& ContextOf(j_common_ptr common) {
  return *static_cast<JpegContext*>(common->client_data);
}

[[noreturn]] void JumpOnError(j_common_ptr common) {
  JpegContext& context = ContextOf(common);
  if (context.failure == 0) {
    context.failure =
        common->err->msg_code == JERR_OUT_OF_MEMORY ? kResultNoMemory : kModernDecodeError;
  }
  std::longjmp(context.jump, 1);
}

// Warnings pass quietly (a viewer shows such files), except the one that says
// the data ran out: the decoder would fill the rest of the picture with grey.
void OnMessage(j_common_ptr common, int level) {
  const int code = common->err->msg_code;
  if (level < 0 &&
      (code == JWRN_JPEG_EOF || (ContextOf(common).endAdded && code == JWRN_HIT_MARKER))) {
    JpegContext& context = ContextOf(common);
    context.failure = kModernTruncated;
    std::longjmp(context.jump, 1);
  }
}

void LimitScans(j_common_ptr common) {
  if (common->is_decompressor == 0) return;
  const auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxJpegScans) {
    JpegContext& context = ContextOf(common);
    context.failure = kModernDecodeError;
    std::longjmp(context.jump, 1);
  }
}

Result ReadJpeg(JpegContext& context, std::span<const std::uint8_t> bytes,
                DecodedPicture& picture) {
  if (setjmp(context.jump) != 0) {
    return context.failure != 0 ? context.failure : Result{kModernDecodeError};
  }
  jpeg_decompress_struct& info = context.info;
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
  info.progress = &context.progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  (void)jpeg_read_header(&info, TRUE);
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
        std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
      picture.orientation = ExifOrientation({marker->data, marker->data_length});
      break;
    }
  }
  if (!PictureSizeAllowed(info.image_width, info.image_height)) return kModernTooLarge;

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  (void)jpeg_start_decompress(&info);
  const auto components = static_cast<std::size_t>(info.output_components);
  if (components != (cmyk ? 4u : 3u)) return kModernDecodeError;

  picture.width = info.output_width;
  picture.height = info.output_height;
  picture.indexed = false;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  context.row.resize(static_cast<std::size_t>(picture.width) * components);
  // Adobe's CMYK files store the inks inverted: the sample is 255 for no ink.
  const bool invertedInks = info.saw_Adobe_marker != 0;
  Rgb* out = picture.pixels.data();
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {context.row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return kModernTruncated;
    const JSAMPLE* sample = context.row.data();
    for (std::uint32_t x = 0; x < picture.width; ++x, sample += components, ++out) {
      if (!cmyk) {
        *out = Rgb{sample[0], sample[1], sample[2]};
        continue;
      }
      const auto ink = [invertedInks](JSAMPLE value) {
        return static_cast<unsigned>(invertedInks ? value : 255 - value);
      };
      const unsigned black = ink(sample[3]);
      const auto channel = [&](JSAMPLE value) {
        return static_cast<std::uint8_t>((ink(value) * black + 127) / 255);
      };
      *out = Rgb{channel(sample[0]), channel(sample[1]), channel(sample[2])};
    }
  }
  if (context.endAdded && info.progressive_mode != 0) {
    // (Checked before finishing, which frees the progression table.) A
    // progressive file cut between two scans decodes without complaint, only
    // coarser: with our end marker, every coefficient must have had its last
    // refinement.
    for (int component = 0; component < info.num_components; ++component) {
      for (int k = 0; k < DCTSIZE2; ++k) {
        if (info.coef_bits == nullptr || info.coef_bits[component][k] != 0) return kModernTruncated;
      }
    }
  }
  (void)jpeg_finish_decompress(&info);
  return 0;
}

Result DecodeWhole(std::span<const std::uint8_t> bytes, bool endAdded, DecodedPicture& picture) {
  auto context = std::make_unique<JpegContext>();
  context->endAdded = endAdded;
  context->info.err = jpeg_std_error(&context->errors);
  context->info.client_data = context.get();
  context->errors.error_exit = JumpOnError;
  context->errors.emit_message = OnMessage;
  context->progress.progress_monitor = LimitScans;
  Result result = kResultNoMemory;
  try {
    result = ReadJpeg(*context, bytes, picture);
  } catch (const std::bad_alloc&) {
    // Thrown by our own buffers, never from inside the library.
  }
  jpeg_destroy_decompress(&context->info);
  return result;
}

bool EndsWithEndMarker(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9;
}

}  // namespace

Result DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  if (bytes.empty()) return kModernTruncated;
  const Result result = DecodeWhole(bytes, false, picture);
  if (result != kModernTruncated || EndsWithEndMarker(bytes)) return result;
  // Cameras and cut downloads leave files that lack only the end marker: with
  // one added, such a file decodes with no sign of missing data.
  std::vector<std::uint8_t> ended(bytes.begin(), bytes.end());
  ended.push_back(0xFF);
  ended.push_back(0xD9);
  picture = DecodedPicture{};
  if (DecodeWhole(ended, true, picture) != 0) return kModernTruncated;
  picture.warning = "the JPEG file has no end marker; decoded as if it had one";
  return 0;
}

}  // namespace mosslet::modern::detail
