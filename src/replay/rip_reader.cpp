#include "replay/rip_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace mosslet::replay {

namespace {

int DigitValue(char c, Reading reading) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (reading == Reading::kLenient && c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

}  // namespace

CommandReader::CommandReader(Reading reading, Handler handler)
    : reading_(reading), handler_(std::move(handler)) {}

ReplayStatus CommandReader::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (!failure_.Ok()) break;
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        LineEnd(/*byCr=*/true);  // CR LF: one line end
        continue;
      }
      if (Lenient()) {
        LineEnd(/*byCr=*/true);  // a CR alone ends a line too
      } else {
        Take('\r');  // an ordinary character
        if (!failure_.Ok()) break;
      }
    }
    if (c == '\r') {
      pendingCr_ = true;
    } else if (c == '\n') {
      LineEnd(/*byCr=*/false);
    } else {
      Take(c);
    }
  }
  return failure_;
}

ReplayStatus CommandReader::Finish() {
  if (!failure_.Ok()) return failure_;
  if (pendingCr_) {
    pendingCr_ = false;
    if (Lenient()) {
      LineEnd(/*byCr=*/true);
    } else {
      Take('\r');
      if (!failure_.Ok()) return failure_;
    }
  }
  if (state_ == State::kCommands) {
    if (escape_ && !Lenient()) {
      Fail({kCommandCutOff, open_ ? current_.line : line_,
            open_ ? "\"" + PrintableCommand(current_.text) +
                        "\" ends in a \"\\\" at the end of the file"
                  : std::string("the file ends in a \"\\\"")});
    } else if (open_ && Lenient() && !lfSinceStart_) {
      // Nothing ended it: a terminal never runs it. The closing "|#" that
      // files end with, or a bare "|", draws nothing: not worth a word.
      if (current_.text != "|#" && current_.text != "|") {
        ++cutOffAtEnd_;
        cutOffLine_ = current_.line;
      }
    } else if (open_) {
      EndCommand(/*atEndOfFile=*/true);
    }
    open_ = false;
    escape_ = false;
  } else if (lineHasText_ || state_ == State::kTextBang) {
    ++textLines_;
    lineHasText_ = false;
  }
  return failure_;
}

void CommandReader::LineEnd(bool byCr) {
  atLineStart_ = true;
  ++line_;
  if (state_ != State::kCommands) {
    if (lineHasText_ || state_ == State::kTextBang) ++textLines_;
    lineHasText_ = false;
    state_ = State::kLineStart;
    return;
  }
  if (escape_) {
    escape_ = false;  // continuation: the command goes on on the next line
    return;
  }
  // The terminal ends a command line at a CR and reads through an LF alone;
  // a strict reading ends it at either.
  if (Lenient() && !byCr) {
    if (open_) lfSinceStart_ = true;
    return;
  }
  if (open_) EndCommand(/*atEndOfFile=*/false);
  state_ = State::kLineStart;
}

void CommandReader::Take(char c) {
  atLineStart_ = false;
  switch (state_) {
    case State::kLineStart:
    case State::kText:
    case State::kTextBang:
      TakeText(c);
      return;
    case State::kCommands:
      break;
  }
  // The terminal shows "!" and the character after it, and reads the rest
  // of the line as a remark, commands and all.
  if (remark_ != Remark::kNone) {
    if (remark_ == Remark::kFirst) current_.text += c;
    remark_ = Remark::kRest;
    return;
  }
  if (open_ && Lenient() && c == '!' && current_.text == "|") {
    current_.text += c;
    remark_ = Remark::kFirst;
    return;
  }
  if (escape_) {
    escape_ = false;
  } else if (c == '\\') {
    escape_ = true;
    return;
  } else if (c == '|') {
    if (open_) EndCommand(/*atEndOfFile=*/false);
    if (failure_.Ok()) StartCommand();
    return;
  } else if ((c == '\0' || c == '\x1a') && Lenient()) {
    return;  // the terminal reads through NUL and Ctrl-Z, in a text too
  }
  // Characters before the line's first "|" belong to no command.
  if (!open_) return;
  if (current_.text.size() >= kMaxCommandBytes) {
    if (!Lenient()) {
      Fail({kCommandTooLong, current_.line,
            "\"" + PrintableCommand(current_.text.substr(0, 8)) + "...\" is longer than " +
                std::to_string(kMaxCommandBytes) + " characters"});
    }
    return;
  }
  current_.text += c;
}

void CommandReader::TakeText(char c) {
  if (!Lenient()) {
    // Only a "!" that opens a line opens commands.
    if (c == '!' && state_ == State::kLineStart) {
      state_ = State::kCommands;
      return;
    }
    lineHasText_ = true;
    state_ = State::kText;
    return;
  }
  // The terminal opens commands at "!|", wherever it stands; a "!" before
  // anything else is plain text, and so is what follows it ("!!|" opens
  // nothing).
  if (state_ == State::kTextBang) {
    if (c == '|') {
      if (lineHasText_) ++textLines_;
      lineHasText_ = false;
      state_ = State::kCommands;
      StartCommand();
      return;
    }
    lineHasText_ = true;
    state_ = State::kText;
    return;
  }
  // Ctrl-A opens commands as "!" does.
  if (c == '!' || c == '\x01') {
    state_ = State::kTextBang;
    return;
  }
  lineHasText_ = true;
  state_ = State::kText;
}

void CommandReader::StartCommand() {
  current_.text.assign(1, '|');
  current_.line = line_;
  current_.endsAtEndOfFile = false;
  current_.reading = reading_;
  open_ = true;
  lfSinceStart_ = false;
}

void CommandReader::EndCommand(bool atEndOfFile) {
  open_ = false;
  remark_ = Remark::kNone;
  current_.endsAtEndOfFile = atEndOfFile;
  if (ReplayStatus status = handler_(current_); !status.Ok()) Fail(std::move(status));
}

void CommandReader::Fail(ReplayStatus status) {
  if (failure_.Ok()) failure_ = std::move(status);
}

ReplayStatus SplitCommands(std::string_view fileText, RipScript& script, Reading reading) {
  script = RipScript{};
  CommandReader reader(reading, [&script](const RipCommand& command) {
    script.commands.push_back(command);
    return ReplayStatus{};
  });
  ReplayStatus status = reader.Feed(fileText);
  if (status.Ok()) status = reader.Finish();
  script.textLines = reader.TextLines();
  script.lineCount = reader.LineCount();
  return status;
}

std::optional<std::uint32_t> ParseMegaNum(std::string_view digits, Reading reading) {
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c, reading);
    if (digit < 0) return std::nullopt;
    value = value * 36u + static_cast<std::uint32_t>(digit);
  }
  return value;
}

ReplayStatus ReadFields(const RipCommand& command, std::size_t prefixLength, std::size_t fieldWidth,
                        std::uint32_t* fields, std::size_t fieldCount) {
  const std::string_view text = command.text;
  const bool lenient = command.reading == Reading::kLenient;
  auto shown = [text] { return PrintableCommand(text); };  // only a failure needs it
  std::size_t pos = prefixLength;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const std::string_view field =
        pos < text.size() ? text.substr(pos, fieldWidth) : std::string_view{};
    // A bad character is reported as such even when the field is short.
    for (const char c : field) {
      if (DigitValue(c, command.reading) < 0) {
        return {lenient ? kCommandDropped : kMalformedNumber, command.line,
                "field " + std::to_string(i + 1) + " of \"" + shown() + "\" holds \"" +
                    PrintableCommand(field) + "\", not a MegaNum"};
      }
    }
    // The terminal takes a last field cut short as it stands ("|cF" is
    // colour 15); a field missing altogether leaves the command out.
    if (lenient && i + 1 == fieldCount && !field.empty() && field.size() < fieldWidth) {
      fields[i] = *ParseMegaNum(field, command.reading);
      return {};
    }
    if (field.size() < fieldWidth) {
      const std::string what = "\"" + shown() + "\" has " + std::to_string(i) + " of its " +
                               std::to_string(fieldCount) + " numbers" +
                               (field.empty() ? "" : " and part of the next");
      if (lenient) return {kCommandDropped, command.line, what};
      if (command.endsAtEndOfFile) return {kCommandCutOff, command.line, what};
      return {kMalformedNumber, command.line, what};
    }
    fields[i] = *ParseMegaNum(field, command.reading);
    pos += fieldWidth;
  }
  if (pos < text.size() && !lenient) {
    return {kTrailingCharacters, command.line,
            "\"" + shown() + "\" has " + std::to_string(text.size() - pos) +
                " character(s) after its last number"};
  }
  return {};
}

ReplayStatus StreamRipFile(const std::string& path, CommandReader& reader) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  errno = 0;
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return {kInputUnreadable, 0, "cannot open " + path + ": " + std::strerror(errno)};
  }
  const std::string tooLarge =
      path + " is larger than " + std::to_string(kMaxRipFileBytes) + " bytes";
  // A regular file too large is refused before anything is drawn; a pipe is
  // counted as it is read.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > kMaxRipFileBytes) {
    return {kInputUnreadable, 0, tooLarge};
  }
  std::size_t total = 0;
  char chunk[65536];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    if (got > kMaxRipFileBytes - total) return {kInputUnreadable, 0, tooLarge};
    total += got;
    if (ReplayStatus status = reader.Feed(std::string_view(chunk, got)); !status.Ok()) {
      return status;
    }
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get()) != 0) {
    return {kInputUnreadable, 0, "cannot read " + path + ": " + std::strerror(errno)};
  }
  return reader.Finish();
}

}  // namespace mosslet::replay
