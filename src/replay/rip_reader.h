#pragma once
// Cutting a RIP file into command texts as it streams in, the way a terminal
// reads it, and reading MegaNum numbers back.
//
// Two readings:
// - lenient, as the RIPterm 1.54 terminal reads: "!|" opens commands wherever
//   it stands on a line of plain text, and so does Ctrl-A in place of the "!"
//   (a "!" before anything else is plain text, and so is the character after
//   it); every "|" begins one, and a
//   command runs only once a "|" or a CR ends it. LF and NUL inside a command
//   line are read through, so a command may go on after an LF, but a command
//   still open at the end of the file runs only when an LF followed it (so
//   LF-only files lose nothing); otherwise it is dropped. Numbers take
//   lower-case digits, characters after a command's last number are ignored,
//   a last number cut short is taken as it stands, and a command with a bad
//   or missing number is dropped while the rest of the file is drawn.
// - strict, for files this project writes: a "!" line ends at LF or CR LF and
//   only a "!" that opens a line opens commands; the last command of the file
//   runs even without a line end; any bad, missing or extra character is a
//   failure with its line number.
// In both, a "\" just before a line end continues the line, and any other "\"
// makes the next character an ordinary one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_status.h"

namespace mosslet::replay {

/// How forgiving the reading of a RIP file is (see above).
enum class Reading : std::uint8_t {
  kLenient,  ///< as the terminal reads: faulty commands are dropped
  kStrict,   ///< every irregularity is a failure
};

/// One command as a terminal sees it: escapes resolved, continuations joined.
struct RipCommand {
  std::string text;                    ///< begins with "|"
  std::size_t line = 0;                ///< 1-based line of the file where the "|" stands
  bool endsAtEndOfFile = false;        ///< no line end follows: the file stops inside it
  Reading reading = Reading::kStrict;  ///< how its fields are read
};

/// Longest command text kept: longer ones keep their first kMaxCommandBytes
/// characters when lenient (the rest is ignored like any trailing text) and
/// fail with kCommandTooLong when strict. No RIP command needs a tenth of it.
inline constexpr std::size_t kMaxCommandBytes = std::size_t{64} * 1024;

/// Cuts a file into commands as its bytes arrive and hands each one to a
/// handler as soon as it is complete, so that memory holds one command, never
/// the file. Failures are sticky: after the first one (the handler's or the
/// strict reading's), later calls do nothing and return it again.
class CommandReader {
 public:
  /// Receives each complete command; a failure it returns stops the reading.
  using Handler = std::function<ReplayStatus(const RipCommand&)>;

  CommandReader(Reading reading, Handler handler);

  /// Reads the next bytes of the file.
  [[nodiscard]] ReplayStatus Feed(std::string_view bytes);
  /// The file has ended: runs or drops the command still open. Strict: fails
  /// with kCommandCutOff when the file ends right after a "\".
  [[nodiscard]] ReplayStatus Finish();

  /// Non-empty lines of plain text (not drawn).
  [[nodiscard]] std::size_t TextLines() const { return textLines_; }
  /// Lines of the file so far, a last unterminated one included.
  [[nodiscard]] std::size_t LineCount() const { return line_ - (atLineStart_ ? 1 : 0); }
  /// Lenient: commands still open at the end of the file, dropped ("|#" and
  /// a bare "|", which draw nothing, are not counted).
  [[nodiscard]] std::size_t CutOffAtEnd() const { return cutOffAtEnd_; }
  /// The line where the command cut off at the end began (0 when none was).
  [[nodiscard]] std::size_t CutOffLine() const { return cutOffLine_; }

 private:
  enum class State : std::uint8_t {
    kLineStart,  ///< plain text, at the start of a line
    kText,       ///< plain text after its first character
    kTextBang,   ///< lenient: plain text just after a "!" ("!|" opens commands)
    kCommands,   ///< a command line
  };

  void Take(char c);
  /// A character of plain text: may open a command line.
  void TakeText(char c);
  /// A line end: LF (`byCr` false), CR LF or a CR alone.
  void LineEnd(bool byCr);
  void StartCommand();
  void EndCommand(bool atEndOfFile);
  void Fail(ReplayStatus status);
  [[nodiscard]] bool Lenient() const { return reading_ == Reading::kLenient; }

  Reading reading_;
  Handler handler_;
  ReplayStatus failure_;
  State state_ = State::kLineStart;
  RipCommand current_;
  bool open_ = false;          ///< current_ holds a command begun and not yet ended
  bool lfSinceStart_ = false;  ///< lenient: an LF came after the open command began
  bool escape_ = false;        ///< the last character was an unescaped "\"
  /// Lenient: the open command is a "|!" remark, whose first character is
  /// kept and the rest of the line dropped.
  enum class Remark : std::uint8_t { kNone, kFirst, kRest } remark_ = Remark::kNone;
  bool pendingCr_ = false;    ///< a CR whose meaning depends on the next character
  bool lineHasText_ = false;  ///< the plain-text line being read is not empty
  bool atLineStart_ = true;   ///< nothing of the current line read yet
  std::size_t line_ = 1;
  std::size_t textLines_ = 0;
  std::size_t cutOffAtEnd_ = 0;
  std::size_t cutOffLine_ = 0;
};

/// A file split into its commands (for tests and checks of whole files).
struct RipScript {
  std::vector<RipCommand> commands;
  std::size_t textLines = 0;  ///< non-empty lines outside command lines (not drawn)
  std::size_t lineCount = 0;  ///< lines in the file, a last unterminated one included
};

/// Splits `fileText` into `script` (replacing what it held). Strict: fails
/// with kCommandCutOff when the file ends right after a "\"; the commands
/// before that stay in `script`.
[[nodiscard]] ReplayStatus SplitCommands(std::string_view fileText, RipScript& script,
                                         Reading reading = Reading::kStrict);

/// Value of a MegaNum: 1 to 6 digits "0"-"9", "A"-"Z" (lenient: "a"-"z"
/// too), most significant first. Empty when any character is not such a
/// digit, or the text is empty or longer than 6.
[[nodiscard]] std::optional<std::uint32_t> ParseMegaNum(std::string_view digits,
                                                        Reading reading = Reading::kStrict);

/// Reads the fixed-width numeric fields that follow a command's prefix.
/// Strict: fails with kMalformedNumber for a non-digit or a missing field
/// (kCommandCutOff instead when the command is the file's unterminated last
/// one), and with kTrailingCharacters when characters follow the last field.
/// Lenient: a non-digit or a missing field gives kCommandDropped (the command
/// is not drawn, the replay goes on); characters after the last field are
/// ignored.
[[nodiscard]] ReplayStatus ReadFields(const RipCommand& command, std::size_t prefixLength,
                                      std::size_t fieldWidth, std::uint32_t* fields,
                                      std::size_t fieldCount);

/// Reads the file at `path` through `reader` in pieces, then finishes it.
/// Fails with kInputUnreadable (message with the system's reason) when it
/// cannot be opened or read, or holds more than kMaxRipFileBytes; otherwise
/// returns what the reader returns.
[[nodiscard]] ReplayStatus StreamRipFile(const std::string& path, CommandReader& reader);

inline constexpr std::size_t kMaxRipFileBytes = std::size_t{256} * 1024 * 1024;

}  // namespace mosslet::replay
