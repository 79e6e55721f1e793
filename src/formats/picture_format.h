#pragma once
// The kinds of picture file the converter reads, told apart by the file's name
// and its first bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mosslet::formats {

enum class PictureFormat {
  kUnknown,
  kBmp,
  kPcx,
  kIco,     ///< an icon file (type 1)
  kCursor,  ///< an icon file of type 2, which only the full-colour icon decoder reads
  kPng,
  kGif,
  kJpeg,
  kWebp,
  kTiff,
};

/// How many first bytes of a file decide its format.
inline constexpr std::size_t kSignatureBytes = 12;

/// The format that a file's first bytes show ("BM"; PCX manufacturer byte 10;
/// 0 0 1 0 an icon, 0 0 2 0 a cursor; the PNG, GIF, JPEG, WebP and TIFF
/// signatures), or kUnknown. A PCX is claimed by its first byte alone, as
/// its reader takes it.
[[nodiscard]] PictureFormat FormatOfHead(std::span<const std::uint8_t> head);

/// FormatOfHead, but kUnknown unless the bytes hold the header fields that
/// every variant of the format has: a PCX needs a plausible version, encoding
/// and pixel depth too, so that a text starting with a line feed is no PCX.
/// What keeps an existing picture from being replaced by a RIP file.
[[nodiscard]] PictureFormat CertainFormatOfHead(std::span<const std::uint8_t> head);

/// How sure a format of a file's content must be.
enum class Certainty {
  kReader,   ///< FormatOfHead: what the readers take
  kCertain,  ///< CertainFormatOfHead
};

/// The format of the file's first kSignatureBytes bytes (fewer when it is
/// shorter), read through the DOS file calls, so that a held input is seen.
/// kUnknown when the file cannot be read.
[[nodiscard]] PictureFormat FormatOfContent(const std::string& fileName,
                                            Certainty certainty = Certainty::kReader);

/// The format a name selects: the first of ".BMP", ".PCX", ".ICO" (tested in
/// that order) found anywhere in the upper-cased file name, the part after the
/// last "/" (so folders do not count); kUnknown when none is.
[[nodiscard]] PictureFormat FormatOfName(std::string_view fileName);

/// The reader's choice: FormatOfName, else FormatOfContent.
[[nodiscard]] PictureFormat ReaderFormat(const std::string& fileName);

/// True for BMP, PCX and icons (cursors too): the formats that the classic
/// readers are chosen for, and that "/MAP" sends to the full-colour decoders.
[[nodiscard]] bool IsClassicFormat(PictureFormat format);

/// A phrase naming the format ("a BMP picture", "an icon", "a cursor"), for
/// messages; empty for kUnknown.
[[nodiscard]] std::string_view FormatPhrase(PictureFormat format);

}  // namespace mosslet::formats
