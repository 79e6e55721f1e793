#include "replay/rip_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mosslet::replay {

namespace {

/// Length of the line end at `pos` (LF or CR LF), 0 when none starts there.
std::size_t LineEndAt(std::string_view text, std::size_t pos) {
  if (pos < text.size() && text[pos] == '\n') return 1;
  if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') return 2;
  return 0;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

}  // namespace

ReplayStatus SplitCommands(std::string_view fileText, RipScript& script) {
  script = RipScript{};
  const std::size_t size = fileText.size();
  std::size_t pos = 0;
  std::size_t line = 1;

  while (pos < size) {
    if (fileText[pos] != '!') {
      // Plain text: not drawn, skipped to its line end.
      bool hasText = false;
      while (pos < size && LineEndAt(fileText, pos) == 0) {
        hasText = true;
        ++pos;
      }
      if (hasText) ++script.textLines;
      if (pos < size) {
        pos += LineEndAt(fileText, pos);
        ++line;
      }
      continue;
    }

    ++pos;  // the "!" that opens a command line
    RipCommand* current = nullptr;
    bool lineEnded = false;
    while (pos < size && !lineEnded) {
      const char c = fileText[pos];
      if (const std::size_t end = LineEndAt(fileText, pos); end != 0) {
        pos += end;
        ++line;
        lineEnded = true;
      } else if (c == '\\') {
        if (pos + 1 == size) {
          const std::size_t where = current != nullptr ? current->line : line;
          return {kCommandCutOff, where,
                  current != nullptr ? "\"" + PrintableCommand(current->text) +
                                           "\" ends in a \"\\\" at the end of the file"
                                     : std::string("the file ends in a \"\\\"")};
        }
        if (const std::size_t after = LineEndAt(fileText, pos + 1); after != 0) {
          pos += 1 + after;  // continuation: the command goes on on the next line
          ++line;
        } else {
          if (current != nullptr) current->text += fileText[pos + 1];
          pos += 2;
        }
      } else if (c == '|') {
        script.commands.push_back(RipCommand{"|", line, false});
        current = &script.commands.back();
        ++pos;
      } else {
        // Characters before the line's first "|" belong to no command.
        if (current != nullptr) current->text += c;
        ++pos;
      }
    }
    if (!lineEnded && current != nullptr) current->endsAtEndOfFile = true;
  }
  script.lineCount = (size == 0) ? 0 : (LineEndAt(fileText, size - 1) != 0 ? line - 1 : line);
  return {};
}

std::optional<std::uint32_t> ParseMegaNum(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 36u + static_cast<std::uint32_t>(digit);
  }
  return value;
}

ReplayStatus ReadFields(const RipCommand& command, std::size_t prefixLength, std::size_t fieldWidth,
                        std::uint32_t* fields, std::size_t fieldCount) {
  const std::string_view text = command.text;
  auto shown = [text] { return PrintableCommand(text); };  // only a failure needs it
  std::size_t pos = prefixLength;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const std::string_view field =
        pos < text.size() ? text.substr(pos, fieldWidth) : std::string_view{};
    // A bad character is reported as such even when the field is short.
    for (const char c : field) {
      if (DigitValue(c) < 0) {
        return {kMalformedNumber, command.line,
                "field " + std::to_string(i + 1) + " of \"" + shown() + "\" holds \"" +
                    PrintableCommand(field) + "\", not a MegaNum"};
      }
    }
    if (field.size() < fieldWidth) {
      const std::string what = "\"" + shown() + "\" has " + std::to_string(i) + " of its " +
                               std::to_string(fieldCount) + " numbers" +
                               (field.empty() ? "" : " and part of the next");
      if (command.endsAtEndOfFile) return {kCommandCutOff, command.line, what};
      return {kMalformedNumber, command.line, what};
    }
    fields[i] = *ParseMegaNum(field);
    pos += fieldWidth;
  }
  if (pos < text.size()) {
    return {kTrailingCharacters, command.line,
            "\"" + shown() + "\" has " + std::to_string(text.size() - pos) +
                " character(s) after its last number"};
  }
  return {};
}

ReplayStatus ReadRipFile(const std::string& path, std::string& contents) {
  contents.clear();
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  errno = 0;
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return {kInputUnreadable, 0, "cannot open " + path + ": " + std::strerror(errno)};
  }
  char chunk[65536];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    if (got > kMaxRipFileBytes - contents.size()) {
      contents.clear();
      return {kInputUnreadable, 0,
              path + " is larger than " + std::to_string(kMaxRipFileBytes) + " bytes"};
    }
    contents.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get()) != 0) {
    const int error = errno;
    contents.clear();
    return {kInputUnreadable, 0, "cannot read " + path + ": " + std::strerror(error)};
  }
  return {};
}

}  // namespace mosslet::replay
