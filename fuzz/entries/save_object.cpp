// ClassifyCommand and the SaveObject on fuzzed texts and line lengths.
//
// Input: two bytes of line length (signed), one byte of flags (bit 0: an
// output file exists already, bit 1: Abandon instead of Close), then records
// of one op byte, a length and that many text bytes. The op's low bits pick a
// command prefix from the kind table (or none), bit 6 sends the text through
// WriteCommand instead of WriteText, bit 7 takes a two-byte length.
//
// Beyond "no crash": the classifier agrees with itself and with the prefix
// table; an abandoned file leaves an existing output as it was and no
// temporary file, a closed one the output and nothing else; and when every
// text is a command that the line rules carry unchanged, the file read back
// as a terminal reads it gives those very texts in order, on lines no longer
// than the line length allows.

#include "mosslet/rip/save_object.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "mosslet/rip/command_kind.h"
#include "mosslet/rip/command_text.h"
#include "replay/rip_reader.h"

namespace mosslet::fuzz {

namespace {

constexpr std::string_view kOutputName = "save_object.rip";
constexpr std::string_view kOldContent = "old output, kept unless the file is closed\r\n";
constexpr std::uint16_t kLastKind = 54;

void CheckClassifier(std::string_view text) {
  // The NUL-terminated form stops at the first NUL; both forms must agree on
  // the characters they see.
  std::string terminated(text);
  const std::string_view seen(terminated.c_str());
  const rip::CommandKind kind = rip::ClassifyCommand(terminated.c_str());
  FuzzCheck(kind == rip::ClassifyCommand(seen), "the two classifier forms disagree");
  const auto code = static_cast<std::uint16_t>(kind);
  FuzzCheck(code >= 1 && code <= kLastKind, "a kind outside 1 to 54");
  const std::string_view prefix = rip::CommandPrefix(kind);
  if (kind == rip::CommandKind::kOther) {
    FuzzCheck(prefix.empty(), "kOther has a prefix");
  } else {
    FuzzCheck(!prefix.empty() && seen.substr(0, prefix.size()) == prefix,
              "the kind's prefix does not begin the text");
  }
}

// A text that every line rule carries through unchanged: a command, with no
// line end, and no "|" or "\" that a whole write would leave unescaped.
bool TravelsUnchanged(std::string_view text) {
  if (rip::ClassifyCommand(text) == rip::CommandKind::kOther) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == '\0') return false;
    if (i > 0 && (c == '|' || c == '\\')) return false;
  }
  return true;
}

void CheckLineLengths(std::string_view file, int lineLength) {
  // A line may run one past the length: room is kept for the character and a
  // closing "\", not for a two-character escape.
  const std::size_t limit = static_cast<std::size_t>(lineLength) + 1;
  std::size_t start = 0;
  while (start <= file.size()) {
    std::size_t end = file.find("\r\n", start);
    const bool last = end == std::string_view::npos;
    if (last) end = file.size();
    FuzzCheck(end - start <= limit, "a line longer than the line length allows");
    if (last) break;
    start = end + 2;
  }
}

}  // namespace

int FuzzSaveObject(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const auto lineLength = static_cast<std::int16_t>(input.Word());
  const std::uint8_t flags = input.Byte();
  const bool existingOutput = (flags & 1) != 0;
  const bool abandon = (flags & 2) != 0;

  ClearScratchDir();
  const std::string outputPath = ScratchPath(kOutputName);
  if (existingOutput) {
    WriteScratchFile(kOutputName, {reinterpret_cast<const std::uint8_t*>(kOldContent.data()),
                                   kOldContent.size()});
  }

  rip::SaveObject saveObject;
  FuzzCheck(saveObject.Create(outputPath, lineLength), "Create failed in a writable folder");
  FuzzCheck(saveObject.IsOpen(), "open object not open");

  std::vector<std::string> written;  // each text as the file should carry it
  bool comparable = true;
  while (input.Remaining() > 0) {
    const std::uint8_t op = input.Byte();
    const std::size_t length = (op & 0x80) != 0 ? input.Word() : input.Byte();
    const auto body = input.Bytes(length);
    const auto kindCode = static_cast<std::uint16_t>(op & 0x3f);
    std::string text;
    if (kindCode >= 1 && kindCode <= 53) {
      text = rip::CommandPrefix(static_cast<rip::CommandKind>(kindCode));
    }
    text.append(reinterpret_cast<const char*>(body.data()), body.size());
    CheckClassifier(text);

    std::string expected;
    if ((op & 0x40) != 0) {
      rip::CommandText command;
      command.Assign(text);
      const std::string before(command.View());
      saveObject.WriteCommand(command);
      // The caller's text may have gained a "!" in front, and nothing else.
      const std::string_view after = command.View();
      const bool same = after == before;
      const bool bang =
          !after.empty() && after[0] == '!' &&
          after.substr(1) == std::string_view(before).substr(0, rip::CommandText::kCapacity - 1);
      FuzzCheck(same || bang, "WriteCommand changed its text other than by a leading \"!\"");
      expected = before;
      if (before.size() >= rip::CommandText::kCapacity) comparable = false;
    } else {
      saveObject.WriteText(text);
      expected = std::string(std::string_view(text).substr(0, rip::kMaxWriteTextLength));
      expected.resize(std::strlen(expected.c_str()));
    }
    if (!TravelsUnchanged(expected)) comparable = false;
    written.push_back(std::move(expected));
  }

  if (abandon) {
    saveObject.Abandon();
    const auto kept = ReadWholeFile(outputPath);
    if (existingOutput) {
      FuzzCheck(kept.has_value() && *kept == kOldContent, "Abandon changed the existing output");
    } else {
      FuzzCheck(!kept.has_value(), "Abandon left an output file behind");
    }
    FuzzCheck(ScratchFileCount() == (existingOutput ? 1U : 0U), "Abandon left a temporary file");
    return 0;
  }

  saveObject.Close();
  FuzzCheck(!saveObject.IsOpen(), "closed object still open");
  const auto file = ReadWholeFile(outputPath);
  FuzzCheck(file.has_value(), "Close left no output file");
  FuzzCheck(ScratchFileCount() == 1, "Close left a temporary file");
  if (written.empty()) FuzzCheck(file->empty(), "an object closed at once left bytes");

  // Below three columns the wrapping writer cannot keep a command's "|" off a
  // continuation line, so the texts are compared from there up.
  if (!comparable || (lineLength != 0 && lineLength < 3)) return 0;
  replay::RipScript script;
  const replay::ReplayStatus status = replay::SplitCommands(*file, script);
  FuzzCheck(status.Ok(), "the written file does not split into commands");
  FuzzCheck(script.textLines == 0, "a command came out as a plain-text line");
  FuzzCheck(script.commands.size() == written.size(), "the file holds another number of commands");
  for (std::size_t i = 0; i < written.size(); ++i) {
    FuzzCheck(script.commands[i].text == written[i], "a command reads back changed");
  }
  if (lineLength == 0) {
    FuzzCheck(file->find('\n') == std::string::npos, "single-line mode ended a line");
  } else {
    CheckLineLengths(*file, lineLength);
  }
  return 0;
}

}  // namespace mosslet::fuzz
