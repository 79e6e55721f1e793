#pragma once
// Internal: builds one command text (letters, then two-digit base-36 numbers)
// in a fixed buffer and hands it to the sink, with no allocation per command.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "encoders/command_sink.h"
#include "mosslet/rip/meganum.h"
#include "mosslet/rip/save_object.h"
#include "rip/meganum_pairs.h"
#include "rip/packed_text.h"

namespace mosslet::encoders::detail {

class CommandBuilder {
 public:
  /// Starts a text with the command's letters (at most two).
  explicit CommandBuilder(std::string_view letters)
      : packed_(letters.size() == 2 && letters[0] == '|' &&
                rip::detail::kPackedLevel0[static_cast<unsigned char>(letters[1])]) {
    for (char letter : letters) text_[length_++] = letter;
  }

  /// Appends a number as base-36 digits padded to two: a value of 0 or below
  /// is "00", one above 1295 keeps all its digits.
  CommandBuilder& Number(std::int32_t value) {
    length_ += rip::detail::FormatMegaNum2ToInline(text_.data() + length_, value);
    return *this;
  }

  void SendTo(CommandSink& sink) const {
    const std::string_view text(text_.data(), length_);
    if (rip::SaveObject* file = sink.DirectFile()) {
      // Letters and digits hold no NUL, so a short packed command may take
      // the writer's shortcut.
      if (packed_ && length_ <= 16) {
        file->WritePackedText(text);
      } else {
        file->WriteText(text);
      }
    } else {
      sink.WriteText(text);
    }
  }

 private:
  // Two letters and at most four numbers of six digits each.
  std::array<char, 32> text_;  // only the first length_ characters are ever read
  std::size_t length_ = 0;
  bool packed_;
};

}  // namespace mosslet::encoders::detail
