/*
 * Takes a picture from held memory or disk to pixels on a 16-colour surface. DrawModernPicture
 * calls DecodeFile, which gets the bytes, has DecodeBytes pick the decoder and then turns the
 * result upright; DrawDecoded fits, crops, maps and paints it. The DecodedPicture is the state
 * passed along: the decoder fills it and DrawDecoded uses it up, so whatever is wanted from it
 * must be taken out first. Failures travel back as result codes, and the two public functions turn
 * std::bad_alloc into an ordinary result.
 */
#include "full_colour/modern_reader.h"

#include <algorithm>
#include <array>
#include <new>

#include "classic_readers/video_palette.h"
#include "full_colour/colour_mapping.h"
#include "full_colour/colour_space.h"
#include "full_colour/decoded_picture.h"
#include "full_colour/picture_fit.h"
#include "platform/dos_file.h"

namespace mosslet::modern {

namespace {

using detail::DecodedPicture;
using detail::PictureSize;
using detail::Rgb;
using formats::PictureFormat;

// The palette of a picture that keeps its indexes: one drawn with its own
// palette ("/PAL") whose pixels all use one of the first min(entries, 16)
// entries. Empty when the picture cannot keep them; without its palette
// loaded, a picture's indexes would show the default colours.
std::vector<Rgb> KeptPalette(const DecodedPicture& picture, const ModernOptions& options) {
  if (!picture.indexed || !options.writePalette) return {};
  // Index 9 with a 256-entry palette passes, as 9 is below 16, and 16 entries are kept; index 4
  // with a 4-entry palette does not, as only 0 to 3 have a colour.
  const std::size_t usable = std::min<std::size_t>(picture.palette.size(), 16);
  const auto largest = std::max_element(picture.indexes.begin(), picture.indexes.end());
  // The search covers the whole picture, so a high index in a part that will be cropped away also
  // rules out keeping the palette. The end check covers a picture without pixels, where there is
  // no largest index to read.
  if (largest == picture.indexes.end() || *largest >= usable) return {};
  return {picture.palette.begin(), picture.palette.begin() + static_cast<std::ptrdiff_t>(usable)};
}

// The top-left part of a picture that the surface shows.
template <typename T>
std::vector<T> Crop(const std::vector<T>& pixels, PictureSize size, PictureSize shown) {
  if (size == shown) return pixels;
  std::vector<T> result;
  result.reserve(static_cast<std::size_t>(shown.width) * shown.height);
  for (std::uint32_t y = 0; y < shown.height; ++y) {
    // The step between source rows is the full width, not the shown one: with 800 pixels cropped
    // to 640, row 2 starts at 1600 and gives 640 pixels. The shown size must not exceed the source
    // in either direction.
    const auto row =
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * size.width);
    result.insert(result.end(), row, row + shown.width);
  }
  return result;
}

// The indexes must already be cropped to the shown size, because rows are read shown.width apart;
// a wider picture passed uncropped would come out sheared.
void DrawIndexes(platform::GraphicsSurface& surface, const std::vector<std::uint8_t>& indexes,
                 PictureSize shown) {
  for (std::uint32_t y = 0; y < shown.height; ++y) {
    for (std::uint32_t x = 0; x < shown.width; ++x) {
      surface.WritePixel(static_cast<int>(x), static_cast<int>(y),
                         indexes[static_cast<std::size_t>(y) * shown.width + x]);
    }
  }
}

// Loads colours of the file's 8-bit scale, divided by 4 as every reader does.
void LoadFilePalette(platform::GraphicsSurface& surface, const std::vector<Rgb>& colours) {
  // Holds at most 16 colours, a limit KeptPalette guarantees for the callers here. A component of
  // 255 becomes 63, the top of the six-bit scale.
  std::array<platform::PaletteTriple, 16> triples{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    triples[i] = platform::PaletteTriple{static_cast<std::uint8_t>(colours[i].red / 4),
                                         static_cast<std::uint8_t>(colours[i].green / 4),
                                         static_cast<std::uint8_t>(colours[i].blue / 4)};
  }
  imaging::SetPaletteEntries(surface, triples.data(), static_cast<std::uint16_t>(colours.size()));
}

// Clamps instead of wrapping: a width of 70000 is reported as 65535, where a plain cast would give
// 4464.
std::uint16_t Saturate16(std::uint32_t value) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF));
}

PictureOutcome DrawDecoded(platform::GraphicsSurface& surface, DecodedPicture& picture,
                           const ModernOptions& options) {
  const PictureSize original{picture.width, picture.height};
  const PictureSize screen{static_cast<std::uint32_t>(surface.Width()),
                           static_cast<std::uint32_t>(surface.Height())};
  // Without fitting, an 800x600 picture on a 640x350 surface has drawn 800x600 and shown 640x350:
  // the outcome reports the first, the painting loops use the second.
  const PictureSize drawn = options.fit ? detail::FitSize(original, screen) : original;
  const PictureSize shown{std::min(drawn.width, screen.width),
                          std::min(drawn.height, screen.height)};
  const PictureOutcome outcome{kResultOk, Saturate16(drawn.width), Saturate16(drawn.height)};

  const std::vector<Rgb> kept = KeptPalette(picture, options);
  // Worked out separately and before the pixels are moved out below, so that it also serves the
  // path that paints indexes directly and returns early.
  if (options.shownColours != nullptr) {
    const std::vector<Rgb> full = picture.indexed ? detail::ExpandIndexes(picture) : picture.pixels;
    const std::vector<Rgb> shownPixels =
        drawn == original ? Crop(full, original, shown)
                          : Crop(detail::AreaAverage(full, original, drawn), drawn, shown);
    options.shownColours->clear();
    options.shownColours->reserve(shownPixels.size() * 3);
    for (const Rgb& c : shownPixels) {
      options.shownColours->insert(options.shownColours->end(), {c.red, c.green, c.blue});
    }
  }
  // Indexes can be copied only at the original size: scaling averages colours, and an average of
  // index numbers would mean nothing.
  if (!kept.empty() && drawn == original) {
    DrawIndexes(surface, Crop(picture.indexes, original, shown), shown);
    LoadFilePalette(surface, kept);
    return outcome;
  }

  std::vector<Rgb> pixels =
      picture.indexed ? detail::ExpandIndexes(picture) : std::move(picture.pixels);
  // Drops the decoded buffers before scaling allocates more. The kept palette and the outcome were
  // copied out earlier and stay valid.
  picture = DecodedPicture{};
  pixels = drawn == original ? Crop(pixels, original, shown)
                             : Crop(detail::AreaAverage(pixels, original, drawn), drawn, shown);

  // The colours the pixels are mapped to, as the terminal will show them.
  std::vector<Rgb> target;
  std::array<platform::PaletteTriple, 16> egaTriples{};
  if (!kept.empty()) {
    // A shrunk paletted picture is mapped back to its own colours.
    target = kept;
  } else if (options.writePalette) {
    // Chosen after cropping and scaling, so colours outside the shown part take up none of the 16
    // slots.
    const std::array<std::uint8_t, 16> values = detail::ChooseEgaValues(pixels);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Both lists share the slot number: a pixel mapped to target[i] shows the colour loaded from
      // egaTriples[i].
      egaTriples[i] = detail::EgaTriple(values[i]);
      target.push_back(detail::EgaColour(values[i]));
    }
  } else {
    for (const platform::PaletteTriple& colour : platform::kStandardEgaColours) {
      target.push_back(Rgb{detail::ComponentFromSixBits(colour.red),
                           detail::ComponentFromSixBits(colour.green),
                           detail::ComponentFromSixBits(colour.blue)});
    }
  }
  // The mapping finishes before the first pixel is written, so running out of memory in it leaves
  // the surface as it was.
  const std::vector<std::uint8_t> indexes = options.dither
                                                ? detail::MapDithered(pixels, shown.width, target)
                                                : detail::MapNearest(pixels, target);
  DrawIndexes(surface, indexes, shown);
  if (!kept.empty()) {
    LoadFilePalette(surface, kept);
  } else if (options.writePalette) {
    imaging::SetPaletteEntries(surface, egaTriples.data(), 16);
  }
  return outcome;
}

}  // namespace

namespace detail {

Result DecodeBytes(std::span<const std::uint8_t> bytes, PictureFormat format,
                   std::uint32_t screenWidth, std::uint32_t screenHeight, DecodedPicture& picture) {
  if (format == PictureFormat::kUnknown) {
    // By signature only the formats that have one of their own; the classic
    // formats' decoders are chosen by name.
    format = formats::FormatOfHead(bytes);
    // A classic format recognised by its head becomes unknown again and ends in
    // kModernDecodeError; its decoder is reached only when the caller names the format.
    if (formats::IsClassicFormat(format)) format = PictureFormat::kUnknown;
  }
  switch (format) {
    case PictureFormat::kPng:
      return DecodePng(bytes, picture);
    case PictureFormat::kGif:
      return DecodeGif(bytes, picture);
    case PictureFormat::kJpeg:
      return DecodeJpeg(bytes, picture);
    case PictureFormat::kWebp:
      return DecodeWebp(bytes, picture);
    case PictureFormat::kTiff:
      return DecodeTiff(bytes, picture);
    case PictureFormat::kBmp:
      return DecodeBmp(bytes, picture);
    case PictureFormat::kPcx:
      return DecodePcx(bytes, picture);
    case PictureFormat::kIco:
    case PictureFormat::kCursor:
      // The screen size matters only here, where it decides which of the icon's images is tried
      // first.
      return DecodeIco(bytes, screenWidth, screenHeight, picture);
    case PictureFormat::kUnknown:
      break;
  }
  return kModernDecodeError;
}

Result DecodeFile(const std::string& fileName, PictureFormat format, std::uint32_t screenWidth,
                  std::uint32_t screenHeight, DecodedPicture& picture) {
  // An input held in memory is decoded where it lies, not copied again.
  std::span<const std::uint8_t> held = platform::HeldBytes(fileName);
  // Declared outside the branch because held may point into it until decoding ends.
  std::vector<std::uint8_t> bytes;
  if (held.empty()) {
    if (const Result read = ReadWholeFile(fileName, bytes); read != 0) return read;
    held = bytes;
  }
  const Result result = DecodeBytes(held, format, screenWidth, screenHeight, picture);
  // Done before the caller reads the width and height, so fitting and cropping work on the upright
  // picture.
  if (result == 0) ApplyOrientation(picture);
  return result;
}

Result DecodeFile(const std::string& fileName, DecodedPicture& picture) {
  return DecodeFile(fileName, PictureFormat::kUnknown, 640, 480, picture);
}

}  // namespace detail

PictureOutcome DrawModernPicture(platform::GraphicsSurface& surface, const std::string& fileName,
                                 const ModernOptions& options, std::string* warning) {
  if (warning != nullptr) warning->clear();
  try {
    DecodedPicture picture;
    if (const Result result = detail::DecodeFile(
            fileName, options.format, static_cast<std::uint32_t>(surface.Width()),
            static_cast<std::uint32_t>(surface.Height()), picture);
        result != 0) {
      return PictureOutcome{result, 0, 0, picture.reason};
    }
    // Must come before DrawDecoded, which resets the picture and its warning with it.
    if (warning != nullptr) *warning = std::move(picture.warning);
    return DrawDecoded(surface, picture, options);
  } catch (const std::bad_alloc&) {
    return PictureOutcome{kResultNoMemory, 0, 0};
  }
}

// Decodes the whole picture and throws it away, so it costs as much as a real decode. False can
// also mean that the file could not be read or that memory ran out.
bool FullColourDecodes(const std::string& fileName, PictureFormat format) {
  try {
    DecodedPicture picture;
    return detail::DecodeFile(fileName, format, 640, 480, picture) == 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace mosslet::modern
