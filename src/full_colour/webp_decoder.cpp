// WebP through libwebp: still pictures and the first frame of an animation,
// with the orientation of an EXIF chunk.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <memory>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct FrameRelease {
  void operator()(WebPIterator* frame) const { WebPDemuxReleaseIterator(frame); }
};
struct DecBufferFree {
  void operator()(WebPDecBuffer* buffer) const { WebPFreeDecBuffer(buffer); }
};

}  // namespace

Result DecodeWebp(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemuxPartial(&data, &state));
  if (demux == nullptr) {
    return state == WEBP_DEMUX_PARSING_HEADER ? kModernTruncated : kModernDecodeError;
  }
  if (state != WEBP_DEMUX_DONE) return kModernTruncated;
  const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;

  WebPChunkIterator exif{};
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &exif) != 0) {
    picture.orientation = ExifOrientation({exif.chunk.bytes, exif.chunk.size});
  }
  WebPDemuxReleaseChunkIterator(&exif);

  // The first frame of an animation is drawn on a transparent canvas without
  // blending, so it is the frame's own pixels at its offset and black around
  // them: only the frame is decoded, not a canvas of the library's as well.
  WebPIterator frame{};
  if (WebPDemuxGetFrame(demux.get(), 1, &frame) == 0) return kModernDecodeError;
  const std::unique_ptr<WebPIterator, FrameRelease> frameRelease(&frame);
  WebPDecoderConfig config{};
  if (WebPInitDecoderConfig(&config) == 0) return kModernDecodeError;
  config.output.colorspace = MODE_RGBA;
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  const std::unique_ptr<WebPDecBuffer, DecBufferFree> output(&config.output);
  if (status == VP8_STATUS_OUT_OF_MEMORY) return kResultNoMemory;
  // The library's rows follow one another: its stride is the frame's width.
  const std::uint8_t* rgba = config.output.u.RGBA.rgba;
  const int frameWidth = config.output.width;
  const int frameHeight = config.output.height;
  if (status != VP8_STATUS_OK || rgba == nullptr || frameWidth <= 0 || frameHeight <= 0 ||
      frame.x_offset < 0 || frame.y_offset < 0 ||
      static_cast<std::uint64_t>(frame.x_offset) + static_cast<std::uint64_t>(frameWidth) > width ||
      static_cast<std::uint64_t>(frame.y_offset) + static_cast<std::uint64_t>(frameHeight) >
          height) {
    return kModernDecodeError;
  }
  picture.width = width;
  picture.height = height;
  picture.indexed = false;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, Rgb{});
  const std::uint8_t* source = rgba;
  for (int y = 0; y < frameHeight; ++y) {
    Rgb* row = picture.pixels.data() + static_cast<std::size_t>(frame.y_offset + y) * width +
               frame.x_offset;
    for (int x = 0; x < frameWidth; ++x, source += 4) {
      row[x] = Rgb{OverBlack(source[0], source[3]), OverBlack(source[1], source[3]),
                   OverBlack(source[2], source[3])};
    }
  }
  return kResultOk;
}

}  // namespace mosslet::modern::detail
