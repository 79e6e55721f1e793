#pragma once
// The RIP output file. It is handed one command text at a time and lays the
// texts out in RIP lines: a line of commands opens with "!", short commands
// are packed up to the line length, long ones continue on the next line after
// a "\" at the line's end, and commands written character by character have
// "!", "\" and "|" inside them escaped with "\". Line ends are CR LF.
//
// The file is written to a temporary file beside it and renamed over the
// output name only by Close, so a run that fails leaves an existing output
// exactly as it was. An output name that exists and is not a regular file (a
// pipe, a terminal, /dev/stdout) is written directly. A symbolic link, live or
// dangling, is followed: the file it names is replaced and the link kept. A
// replaced file keeps its mode, and its owner and group where the process may
// set them.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "mosslet/rip/command_text.h"

namespace mosslet::rip {

/// The longest text WriteText takes; a longer one keeps its first characters.
inline constexpr std::size_t kMaxWriteTextLength = 255;

/// The location named in the message of a failed write.
inline constexpr std::string_view kWriteFailureLocation = "0000:0000";

/// Called when a write to the output file fails (a flush, a close or the final
/// rename included), after the object has removed its temporary file. code is
/// the DOS-style I/O error number (101 for a full disk), location a stable
/// text naming where it happened. The default prints
/// "Runtime error <code> at <location>." on standard output and ends the
/// program with exit code <code>. A handler that returns leaves the object
/// failed: later writes and Close do nothing, Status() gives the code.
using WriteFailureHandler = void (*)(std::uint16_t code, std::string_view location);

/// Installs handler (nullptr restores the default) for every SaveObject of the
/// process and returns the one it replaces.
WriteFailureHandler SetWriteFailureHandler(WriteFailureHandler handler) noexcept;

/// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored or
/// handled already) that remove the temporary files of every open SaveObject
/// and then end the process as the signal would; the outputs stay as they
/// were.
void RemoveTemporaryFilesOnSignals() noexcept;

/// The default handler: prints the run-time error line and exits.
[[noreturn]] void ExitOnWriteFailure(std::uint16_t code, std::string_view location);

namespace detail {

/// The second characters of the "|x" prefixes whose commands are packed on
/// their line: every two-character prefix but "|T" and "|@" (which flow).
inline constexpr std::array<bool, 256> kPackedLevel0 = [] {
  std::array<bool, 256> packed{};
  for (char c : std::string_view("ZiIVAm>HgEeoOcWXLRBFSC=sYQaPplw*v#")) {
    packed[static_cast<unsigned char>(c)] = true;
  }
  return packed;
}();

/// Copies 2 to 16 characters (the destination has room for 16) as two
/// overlapping words. With kStopAtNul, nothing counts as copied when one of
/// them is a NUL: the result is false and the destination's contents are
/// undefined. A word has a NUL exactly when (v - 0x01..01) & ~v & 0x80..80
/// is not zero.
template <bool kStopAtNul>
inline bool CopyShortWords(char* destination, const char* source, std::size_t length) {
  const auto copyWords = [&](auto ones) {
    using Word = decltype(ones);
    constexpr std::size_t kSize = sizeof(Word);
    Word head;
    Word tail;
    std::memcpy(&head, source, kSize);
    std::memcpy(&tail, source + length - kSize, kSize);
    if constexpr (kStopAtNul) {
      const auto highs = static_cast<Word>(ones << 7);
      if ((static_cast<Word>(head - ones) & static_cast<Word>(~head) & highs) != 0 ||
          (static_cast<Word>(tail - ones) & static_cast<Word>(~tail) & highs) != 0) {
        return false;
      }
    }
    std::memcpy(destination, &head, kSize);
    std::memcpy(destination + length - kSize, &tail, kSize);
    return true;
  };
  if (length >= 8) return copyWords(std::uint64_t{0x0101010101010101ULL});
  if (length >= 4) return copyWords(std::uint32_t{0x01010101U});
  return copyWords(std::uint16_t{0x0101U});
}

/// Copies 2 to 16 characters; the destination has room for 16.
inline void CopyShort(char* destination, const char* source, std::size_t length) {
  (void)CopyShortWords<false>(destination, source, length);
}

/// Copies 2 to 16 characters unless one of them is a NUL (then false).
inline bool CopyShortWithoutNul(char* destination, const char* source, std::size_t length) {
  return CopyShortWords<true>(destination, source, length);
}

}  // namespace detail

class SaveObject {
 public:
  SaveObject() noexcept;
  ~SaveObject();
  SaveObject(const SaveObject&) = delete;
  SaveObject& operator=(const SaveObject&) = delete;
  SaveObject(SaveObject&& other) noexcept;
  SaveObject& operator=(SaveObject&& other) noexcept;

  /// Opens fileName for writing with lineLength (0 selects the single-line
  /// mode). False, with Status() set to the DOS error number and nothing left
  /// on disk, when the file cannot be created: a missing or unwritable folder,
  /// an existing output that may not be written, a directory. An object that
  /// is already open is abandoned first.
  [[nodiscard]] bool Create(const std::string& fileName, std::int16_t lineLength);

  /// Writes one command by the line rules of its kind. May put "!" in front
  /// of text (a 1024-character text then loses its last character) and leaves
  /// it so. Does nothing unless the object is open.
  void WriteCommand(CommandText& text);

  /// The same for a text of up to 255 characters (a longer one is cut), on a
  /// copy: the caller's text is unchanged.
  void WriteText(std::string_view text) {
    // The common case, kept inline: a short packed command with no NUL in it
    // that still fits on the open line goes straight into the buffer.
    const std::size_t length = text.size();
    if (length >= 2 && length <= 16 && fd_ >= 0 && column_ > 0 && lineLength_ > 0 &&
        column_ + static_cast<int>(length) <= lineLength_ && text[0] == '|' &&
        detail::kPackedLevel0[static_cast<unsigned char>(text[1])] &&
        kBufferSize - bufferPos_ >= 16 &&
        detail::CopyShortWithoutNul(buffer_.get() + bufferPos_, text.data(), length)) {
      bufferPos_ += length;
      column_ += static_cast<int>(length);
      return;
    }
    WriteTextInFull(text);
  }

  /// WriteText for a text that the caller knows to be 2 to 16 characters with
  /// no NUL, "|" and then the letter of a command packed on its line (any
  /// one-letter command but "|T" and "|@"): the same bytes with fewer checks.
  /// A text that is not so must go to WriteText.
  void WritePackedText(std::string_view text) {
    const std::size_t length = text.size();
    assert(length >= 2 && length <= 16 && text[0] == '|' &&
           detail::kPackedLevel0[static_cast<unsigned char>(text[1])] &&
           text.find('\0') == std::string_view::npos);
    if (column_ > 0 && fd_ >= 0 && kBufferSize - bufferPos_ >= 19) {
      char* out = buffer_.get() + bufferPos_;
      if (column_ + static_cast<int>(length) <= lineLength_) {
        detail::CopyShort(out, text.data(), length);
        bufferPos_ += length;
        column_ += static_cast<int>(length);
        return;
      }
      if (static_cast<int>(length) + 1 <= lineLength_) {
        // It opens the next line, after its "!".
        std::memcpy(out, "\r\n!", 3);  // NOLINT(bugprone-not-null-terminated-result): file bytes
        detail::CopyShort(out + 3, text.data(), length);
        bufferPos_ += length + 3;
        column_ = static_cast<int>(length) + 1;
        return;
      }
    }
    WriteTextInFull(text);
  }

  /// Writes out what is buffered and puts the file in place under its name.
  /// No line end is added. A failure goes to the write-failure handler.
  void Close();

  /// Drops everything written: the temporary file is removed and an existing
  /// output stays as it was. The destructor does this when Close was not called.
  void Abandon() noexcept;

  /// The I/O result of the last open or close (0 for success), or the error
  /// number of a write that failed.
  [[nodiscard]] std::int16_t Status() const noexcept { return status_; }

  /// The line length given to Create, and the characters on the open line so
  /// far (0 when no line is open): where the next command would be placed.
  [[nodiscard]] std::int16_t LineLength() const noexcept { return lineLength_; }
  [[nodiscard]] int Column() const noexcept { return column_; }

  /// True between a successful Create and Close or Abandon.
  [[nodiscard]] bool IsOpen() const noexcept { return fd_ >= 0; }

 private:
  void Put(char c) {
    if (bufferPos_ == kBufferSize) Flush();
    buffer_[bufferPos_++] = c;
  }
  // Lays out a command held in chars (room for length + 2 characters at the
  // least), which may get a "!" in front, cut at capacity characters.
  void WriteChars(char* chars, std::size_t length, std::size_t capacity);
  void WriteTextInFull(std::string_view text);
  void PutRun(const char* text, std::size_t length) {
    if (length <= kBufferSize - bufferPos_) {
      std::memcpy(buffer_.get() + bufferPos_, text, length);
      bufferPos_ += length;
      return;
    }
    PutRunAcrossFlushes(text, length);
  }
  void PutRunAcrossFlushes(const char* text, std::size_t length);
  void EndLine();
  void OpenLine();
  void WriteWrapped(const char* text, std::size_t length);
  void WriteEscaped(const char* text, std::size_t length);
  void Flush();
  void Fail(int err);
  void Release() noexcept;

  static constexpr std::size_t kBufferSize = 64 * 1024;

  int fd_ = -1;
  std::int16_t status_ = 0;
  std::int16_t lineLength_ = 0;
  int column_ = 0;  // wider than the line length: a line may run one past it
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferPos_ = 0;
  std::string tempPath_;    // empty when the output is written directly
  std::string targetPath_;  // where Close puts the temporary file
};

}  // namespace mosslet::rip
