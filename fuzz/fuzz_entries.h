#pragma once
// The fuzz entries: one function per fuzz target, each taking one input and
// aborting (through FuzzFailure) when the code under test breaks a promise.
// The libFuzzer programs call them, and so does the ordinary regression test
// that replays every saved finding and every seed with the normal compiler.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mosslet::fuzz {

using FuzzEntryFunction = int (*)(const std::uint8_t* data, std::size_t size);

/// The PCX reader on a file of the input's bytes, on a fresh surface.
int FuzzPcxReader(const std::uint8_t* data, std::size_t size);
/// The BMP reader likewise.
int FuzzBmpReader(const std::uint8_t* data, std::size_t size);
/// The ICO reader likewise.
int FuzzIcoReader(const std::uint8_t* data, std::size_t size);
/// The whole conversion run: a few leading bytes choose the name's extension,
/// the screen, the scan type, the palette switch, the line length and the
/// offsets; the rest is the picture file.
int FuzzConversionRun(const std::uint8_t* data, std::size_t size);
/// ClassifyCommand and the SaveObject on a line length and a series of texts;
/// what the file holds is read back as a terminal would and compared.
int FuzzSaveObject(const std::uint8_t* data, std::size_t size);
/// EncodeCommand on one record of the kind the first byte names.
int FuzzCommandEncoder(const std::uint8_t* data, std::size_t size);
/// The RIP reading and replaying of rip2png on the input as a RIP file.
int FuzzRipReplay(const std::uint8_t* data, std::size_t size);
/// The full-colour decoders ("/MAP", and the formats known by signature) on
/// the input's bytes in memory, one format each.
int FuzzBmpDecoder(const std::uint8_t* data, std::size_t size);
int FuzzPcxDecoder(const std::uint8_t* data, std::size_t size);
int FuzzIcoDecoder(const std::uint8_t* data, std::size_t size);
int FuzzWebpDecoder(const std::uint8_t* data, std::size_t size);
int FuzzTiffDecoder(const std::uint8_t* data, std::size_t size);
int FuzzJpegDecoder(const std::uint8_t* data, std::size_t size);
int FuzzPngDecoder(const std::uint8_t* data, std::size_t size);
int FuzzGifDecoder(const std::uint8_t* data, std::size_t size);
/// The EXIF orientation of the input as an EXIF block, and the turn it asks for.
int FuzzExifOrientation(const std::uint8_t* data, std::size_t size);

struct FuzzEntry {
  std::string_view name;  ///< the target's name: fuzz_<name>, corpus/<name>/
  FuzzEntryFunction run;
};

inline constexpr std::array<FuzzEntry, 16> kFuzzEntries{{
    {"pcx_reader", FuzzPcxReader},
    {"bmp_reader", FuzzBmpReader},
    {"ico_reader", FuzzIcoReader},
    {"conversion_run", FuzzConversionRun},
    {"save_object", FuzzSaveObject},
    {"command_encoder", FuzzCommandEncoder},
    {"rip_replay", FuzzRipReplay},
    {"bmp_decoder", FuzzBmpDecoder},
    {"pcx_decoder", FuzzPcxDecoder},
    {"ico_decoder", FuzzIcoDecoder},
    {"webp_decoder", FuzzWebpDecoder},
    {"tiff_decoder", FuzzTiffDecoder},
    {"jpeg_decoder", FuzzJpegDecoder},
    {"png_decoder", FuzzPngDecoder},
    {"gif_decoder", FuzzGifDecoder},
    {"exif_orientation", FuzzExifOrientation},
}};

}  // namespace mosslet::fuzz
