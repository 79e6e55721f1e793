// WebP through libwebp: still pictures and the first frame of an animation,
// with the orientation of an EXIF chunk.
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

#include "modern/decoded_picture.h"
#include "modern/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

}  // namespace

// Parses the file twice: the demuxer tells a cut file from a damaged one and gives size and
// orientation, then the animation decoder renders the pixels, for still pictures too.
std::uint16_t DecodeWebp(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemuxPartial(&data, &state));
  if (demux == nullptr) {
    // A null demuxer with the state still at the header means too few bytes to judge; another
    // state means the data is malformed.
    return state == WEBP_DEMUX_PARSING_HEADER ? kModernTruncated : kModernDecodeError;
  }
  // The partial demuxer also accepts an incomplete file, so its success alone does not show that
  // all the data is there.
  if (state != WEBP_DEMUX_DONE) return kModernTruncated;
  const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  // Comes before WebPAnimDecoderNew, which allocates whole canvases.
  if (!PictureSizeAllowed(width, height)) return kModernTooLarge;

  WebPChunkIterator exif{};
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &exif) != 0) {
    // The chunk's bytes are read through the iterator, so this must happen before its release.
    picture.orientation = ExifOrientation({exif.chunk.bytes, exif.chunk.size});
  }
  WebPDemuxReleaseChunkIterator(&exif);

  WebPAnimDecoderOptions options{};
  if (WebPAnimDecoderOptionsInit(&options) == 0) return kModernDecodeError;
  // Colour not multiplied by alpha; OverBlack below does that, and a premultiplied mode would
  // darken translucent pixels twice.
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
      WebPAnimDecoderNew(&data, &options));
  if (decoder == nullptr) return kModernDecodeError;
  std::uint8_t* rgba = nullptr;
  int timestamp = 0;
  // The first call yields the whole canvas with the first frame placed on it, so rgba holds width
  // * height * 4 bytes even when the frame is smaller.
  if (WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp) == 0 || rgba == nullptr) {
    return kModernDecodeError;
  }
  picture.width = width;
  picture.height = height;
  picture.indexed = false;
  // The decoder owns rgba and frees it on return, hence the copy into the picture.
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  const std::uint8_t* source = rgba;
  for (Rgb& pixel : picture.pixels) {
    pixel = Rgb{OverBlack(source[0], source[3]), OverBlack(source[1], source[3]),
                OverBlack(source[2], source[3])};
    source += 4;
  }
  return 0;
}

}  // namespace mosslet::modern::detail
