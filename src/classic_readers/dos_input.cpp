/*
 * Reads a file through a DOS handle for callers that check for errors late. Open starts with a
 * cleared result; Size, SeekTo and Read record the first failure in ioResult_, after which SeekTo
 * and Read return at once. Open hands its own code back without recording it.
 */
#include "classic_readers/dos_input.h"

#include <algorithm>
#include <limits>

#include "platform/dos_file.h"
#include "results/result_codes.h"

namespace mosslet::imaging::detail {

std::uint16_t DosInputFile::Open(const std::string& name) {
  Close();
  ioResult_ = 0;
  return platform::DosOpen(name, platform::kDosOpenRead, handle_);
}

std::int64_t DosInputFile::Size() {
  std::int32_t here = 0;
  std::int32_t end = 0;
  std::uint16_t code = platform::DosSeek(handle_, 0, 1, here);
  if (code == 0) code = platform::DosSeek(handle_, 0, 2, end);
  // Going back to the old position lets a caller ask for the size and then read on from where it
  // was.
  if (code == 0) code = platform::DosSeek(handle_, here, 0, here);
  if (code != 0) {
    if (ioResult_ == 0) ioResult_ = code;
    return -1;
  }
  return end;
}

void DosInputFile::SeekTo(std::int64_t position) {
  if (ioResult_ != 0) return;
  if (position < 0 || position > std::numeric_limits<std::int32_t>::max()) {
    ioResult_ = kResultShortRead;
    return;
  }
  std::int32_t reached = 0;
  const std::uint16_t code =
      platform::DosSeek(handle_, static_cast<std::int32_t>(position), 0, reached);
  if (code != 0) ioResult_ = code;
}

std::uint64_t DosInputFile::Read(void* destination, std::uint64_t count) {
  if (ioResult_ != 0) return 0;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::uint64_t done = 0;
  // A DOS read takes at most 65535 bytes; longer rows go in pieces.
  constexpr std::uint64_t kPiece = 32768;
  // For 70000 bytes the pieces are 32768, 32768 and 4464; a piece that comes back short ends the
  // loop, with its bytes counted.
  while (done < count) {
    const auto piece = static_cast<std::uint16_t>(std::min(kPiece, count - done));
    std::uint16_t got = 0;
    const std::uint16_t code = platform::DosRead(handle_, out + done, piece, got);
    if (code != 0) {
      ioResult_ = code;
      return done;
    }
    done += got;
    if (got < piece) {
      ioResult_ = kResultShortRead;
      return done;
    }
  }
  return done;
}

void DosInputFile::Close() {
  if (handle_ >= 0) (void)platform::DosClose(handle_);
  handle_ = -1;
}

}  // namespace mosslet::imaging::detail
