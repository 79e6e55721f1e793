#pragma once
// Internal: builds one command text (letters, then two-digit base-36 numbers)
// in a fixed buffer and hands it to the sink, with no allocation per command.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "encoders/command_sink.h"
#include "mosslet/rip/save_object.h"

namespace mosslet::encoders::detail {

/// The base-36 digits of every value 0..1295 as two characters.
struct TwoDigitTable {
  std::array<char, 2 * 1296> digits{};
  constexpr TwoDigitTable() {
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int value = 0; value < 1296; ++value) {
      digits[static_cast<std::size_t>(2 * value)] = kDigits[value / 36];
      digits[static_cast<std::size_t>(2 * value + 1)] = kDigits[value % 36];
    }
  }
};
inline constexpr TwoDigitTable kTwoDigits{};

class CommandText {
 public:
  /// Starts a text with the command's letters (at most two).
  explicit CommandText(std::string_view letters)
      : packed_(letters.size() == 2 && letters[0] == '|' &&
                rip::detail::kPackedLevel0[static_cast<unsigned char>(letters[1])]) {
    for (char letter : letters) text_[length_++] = letter;
  }

  /// Appends a number as base-36 digits padded to two: a value of 0 or below
  /// is "00", one above 1295 keeps all its digits.
  CommandText& Number(std::int32_t value) {
    if (static_cast<std::uint32_t>(value) < 1296) {
      std::memcpy(text_.data() + length_, kTwoDigits.digits.data() + 2 * value, 2);
      length_ += 2;
    } else if (value < 0) {
      text_[length_++] = '0';
      text_[length_++] = '0';
    } else {
      constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      char reversed[8];
      std::size_t count = 0;
      while (value > 0) {
        reversed[count++] = kDigits[value % 36];
        value /= 36;
      }
      while (count > 0) text_[length_++] = reversed[--count];
    }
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
