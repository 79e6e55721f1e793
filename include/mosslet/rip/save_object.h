#pragma once
// The RIP output file. It is handed one command text at a time and lays the
// texts out in RIP lines: a line of commands opens with "!", short commands
// are packed up to the line length, long ones continue on the next line after
// a "\" at the line's end, and commands written character by character have
// "!", "\" and "|" inside them escaped with "\". Line ends are CR LF.
//
// The file is written to a temporary file (unnamed where the file system
// allows) and put under the output name only by Close, so a run that fails
// leaves an existing output exactly as it was. An output name that exists and is not a regular file
// (a pipe, a terminal, /dev/stdout) is written directly. A symbolic link, live or dangling, is
// followed: the file it names is replaced and the link kept. A replaced file keeps its mode, and
// its owner and group where the process may set them.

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
/// rename included), after the object has removed its temporary file, with
/// the context given to SetFailureHandler. code is the DOS-style I/O error
/// number (101 for a full disk), location a stable text naming where it
/// happened. The object stays failed whether or not a handler is set: later
/// writes do nothing, Close returns false and Status() gives the code until
/// the next Create. A program that wants to end at the first failure sets a
/// handler that does so.
using WriteFailureHandler = void (*)(void* context, std::uint16_t code, std::string_view location);

/// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored or
/// handled already) that remove the temporary files of every open SaveObject
/// and then end the process as the signal would; the outputs stay as they
/// were.
void RemoveTemporaryFilesOnSignals() noexcept;

class SaveObject {
 public:
  SaveObject() noexcept;
  ~SaveObject();
  SaveObject(const SaveObject&) = delete;
  SaveObject& operator=(const SaveObject&) = delete;
  SaveObject(SaveObject&& other) noexcept;
  SaveObject& operator=(SaveObject&& other) noexcept;

  /// Sets the handler (nullptr: none, the default) called at a failed write,
  /// and the context it is given; both stay across Create.
  void SetFailureHandler(WriteFailureHandler handler, void* context = nullptr) noexcept {
    failureHandler_ = handler;
    failureContext_ = context;
  }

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
  void WriteText(std::string_view text);

  /// WriteText for a text that the caller knows to be 2 to 16 characters with
  /// no NUL, "|" and then the letter of a command packed on its line (any
  /// one-letter command but "|T" and "|@"): the same bytes with fewer checks.
  /// A text that is not so must go to WriteText.
  void WritePackedText(std::string_view text);

  /// Writes out what is buffered and puts the file in place under its name.
  /// No line end is added. Returns true, or false when this or an earlier
  /// write failed (Status() gives the error number; the write-failure handler
  /// has been called) or the object was not open.
  bool Close();

  /// Drops everything written: the temporary file is removed and an existing
  /// output stays as it was. The destructor does this when Close was not called.
  void Abandon() noexcept;

  /// The I/O result of the last open or close (0 for success), or the error
  /// number of a write that failed, kept until the next Create.
  [[nodiscard]] std::int16_t Status() const noexcept { return status_; }

  /// True from a failed write until the next Create.
  [[nodiscard]] bool Failed() const noexcept { return failed_; }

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
  // Hands the descriptor and the names over in the output placement's own
  // record (defined, and used, in the sources only), leaving the object
  // without them.
  template <typename Place>
  [[nodiscard]] Place TakePlace() noexcept;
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
  bool unnamed_ = false;    // the temporary file has no name until Close
  WriteFailureHandler failureHandler_ = nullptr;
  void* failureContext_ = nullptr;
};

}  // namespace mosslet::rip
