// GIF through giflib: the first frame only, drawn on the logical screen.
// Records after the first frame are never read, so a cut or odd later frame
// does not matter.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "full_colour/decoded_picture.h"
#include "full_colour/modern_reader.h"

namespace mosslet::modern::detail {

namespace {

struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* destination, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (count <= 0) return 0;
  const std::size_t take =
      std::min(static_cast<std::size_t>(count), source->bytes.size() - source->position);
  std::memcpy(destination, source->bytes.data() + source->position, take);
  source->position += take;
  return static_cast<int>(take);
}

Result FromGifError(int error) {
  switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
      return kModernTruncated;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return kResultNoMemory;
    default:
      return kModernDecodeError;
  }
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    (void)DGifCloseFile(gif, &ignored);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Skips an extension, keeping the transparent index of a graphic control block.
Result ReadExtension(GifFileType* gif, int& transparentIndex) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return FromGifError(gif->Error);
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(4, block + 1, &control) == GIF_OK) {
      transparentIndex = control.TransparentColor;
    }
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return FromGifError(gif->Error);
  }
  return 0;
}

struct FrameRect {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;   // exclusive, clipped to the screen
  std::uint32_t bottom = 0;  // exclusive, clipped to the screen
  [[nodiscard]] bool Covers(std::uint32_t width, std::uint32_t height) const {
    return left == 0 && top == 0 && right >= width && bottom >= height;
  }
};

// Reads the frame's rows (in interlaced order where the frame says so) into
// the screen's indexes; rows and columns outside the screen are read and dropped.
Result ReadFrame(GifFileType* gif, DecodedPicture& picture, FrameRect& rect) {
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) {
    return kModernDecodeError;
  }
  const auto frameWidth = static_cast<std::uint32_t>(frame.Width);
  const auto frameHeight = static_cast<std::uint32_t>(frame.Height);
  // Every row of the frame is decoded, even rows off the screen.
  if (!PictureSizeAllowed(frameWidth, frameHeight)) return kModernTooLarge;
  rect.left = std::min(static_cast<std::uint32_t>(frame.Left), picture.width);
  rect.top = std::min(static_cast<std::uint32_t>(frame.Top), picture.height);
  rect.right = std::min(rect.left + frameWidth, picture.width);
  rect.bottom = std::min(rect.top + frameHeight, picture.height);

  std::vector<GifPixelType> line(frameWidth);
  const auto readRow = [&](std::uint32_t row) -> bool {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
    const std::uint32_t y = rect.top + row;
    if (y < rect.bottom && rect.left < rect.right) {
      std::copy_n(
          line.begin(), rect.right - rect.left,
          picture.indexes.begin() +
              static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * picture.width + rect.left));
    }
    return true;
  };
  if (frame.Interlace) {
    constexpr std::uint32_t kStart[] = {0, 4, 2, 1};
    constexpr std::uint32_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (std::uint32_t row = kStart[pass]; row < frameHeight; row += kStep[pass]) {
        if (!readRow(row)) return FromGifError(gif->Error);
      }
    }
  } else {
    for (std::uint32_t row = 0; row < frameHeight; ++row) {
      if (!readRow(row)) return FromGifError(gif->Error);
    }
  }
  return 0;
}

// Screen pixels that the frame leaves uncovered are transparent, so they show
// black: through the transparent index, through a black entry added after the
// palette, or, when the palette is full, by giving up the indexes.
void BlackenUncovered(DecodedPicture& picture, const FrameRect& rect, int transparentIndex) {
  if (rect.Covers(picture.width, picture.height)) return;
  int blackIndex = transparentIndex;
  if (blackIndex < 0 && picture.palette.size() < 256) {
    blackIndex = static_cast<int>(picture.palette.size());
    picture.palette.push_back(Rgb{});
  }
  const auto inside = [&rect](std::uint32_t x, std::uint32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
  };
  if (blackIndex >= 0) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        if (!inside(x, y)) {
          picture.indexes[static_cast<std::size_t>(y) * picture.width + x] =
              static_cast<std::uint8_t>(blackIndex);
        }
      }
    }
    return;
  }
  picture.pixels = ExpandIndexes(picture);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      if (!inside(x, y)) picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = Rgb{};
    }
  }
  picture.indexed = false;
  picture.indexes.clear();
  picture.palette.clear();
}

}  // namespace

Result DecodeGif(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  GifSource source{bytes, 0};
  int openError = 0;
  const GifHandle gif(DGifOpen(&source, ReadGifBytes, &openError));
  if (!gif) return FromGifError(openError);

  int transparentIndex = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return FromGifError(gif->Error);
    if (record == EXTENSION_RECORD_TYPE) {
      if (const Result result = ReadExtension(gif.get(), transparentIndex); result != 0) {
        return result;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return kModernDecodeError;  // no frame at all
    break;
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return FromGifError(gif->Error);

  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || colours->Colors == nullptr) return kModernDecodeError;

  // The screen grows to hold the whole frame, as viewers show it; a screen of
  // no size is the frame's own.
  const std::uint64_t frameRight = static_cast<std::uint64_t>(std::max(frame.Left, 0)) +
                                   static_cast<std::uint64_t>(std::max(frame.Width, 0));
  const std::uint64_t frameBottom = static_cast<std::uint64_t>(std::max(frame.Top, 0)) +
                                    static_cast<std::uint64_t>(std::max(frame.Height, 0));
  const std::uint64_t width =
      std::max(gif->SWidth > 0 ? static_cast<std::uint64_t>(gif->SWidth) : 0, frameRight);
  const std::uint64_t height =
      std::max(gif->SHeight > 0 ? static_cast<std::uint64_t>(gif->SHeight) : 0, frameBottom);
  if (!PictureSizeAllowed(width, height)) {
    return width == 0 || height == 0 ? kModernDecodeError : kModernTooLarge;
  }
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.indexed = true;

  const auto colourCount = static_cast<std::size_t>(std::clamp(colours->ColorCount, 0, 256));
  picture.palette.resize(colourCount);
  for (std::size_t i = 0; i < colourCount; ++i) {
    const GifColorType& colour = colours->Colors[i];
    picture.palette[i] = Rgb{colour.Red, colour.Green, colour.Blue};
  }
  if (transparentIndex >= 0 && static_cast<std::size_t>(transparentIndex) < colourCount) {
    picture.palette[static_cast<std::size_t>(transparentIndex)] = Rgb{};
  }
  picture.indexes.assign(static_cast<std::size_t>(width) * height, 0);

  FrameRect rect;
  if (const Result result = ReadFrame(gif.get(), picture, rect); result != 0) return result;
  BlackenUncovered(picture, rect, transparentIndex);
  return 0;
}

}  // namespace mosslet::modern::detail
