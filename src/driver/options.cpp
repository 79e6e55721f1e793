/*
 * Turns the arguments after the two names into ConversionSettings in one pass from left to right,
 * so later switches overwrite earlier ones. Matching is done on an upper-case copy, while refused
 * values are kept as typed. Nothing is printed here: bad budgets and terminals are noted in the
 * settings, and unmatched arguments go back as indexes, for the caller to report.
 */
#include "driver/options.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mosslet::driver {

namespace {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char above 127 may give.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The smallest budget: a file's frame and palette take a few dozen bytes,
// and so few more leave nothing of a picture.
constexpr std::size_t kSmallestBudget = 2000;
constexpr std::size_t kLargestBudget = 2147483647;

// "/BUDGET=" takes plain decimal digits only; the reason is empty when the
// value is taken.
std::string ReadBudget(std::string_view value, std::size_t& bytes) {
  std::size_t number = 0;
  bool digits = !value.empty();
  for (const char c : value) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    // Clamping to one past the largest budget at each digit keeps a long number from wrapping
    // round to a small one, and it still fails the upper check below.
    number = std::min(number * 10 + static_cast<std::size_t>(c - '0'), kLargestBudget + 1);
  }
  const std::string shown = "/BUDGET=" + std::string(value);
  if (!digits) return shown + ": the budget is a decimal number of bytes, at least 2000";
  if (number < kSmallestBudget) return shown + ": the budget must be at least 2000 bytes";
  if (number > kLargestBudget) return shown + ": the budget must be at most 2147483647 bytes";
  // bytes is written only here, so a refused value leaves an earlier accepted budget as it was.
  bytes = number;
  return {};
}

}  // namespace

std::optional<std::int32_t> ParseSwitchNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == text.size()) return std::nullopt;

  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(d);
      // Testing after each digit keeps value far from overflowing 64 bits, however long the text;
      // leading zeros do no harm.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Eight hexadecimal digits are the 32-bit pattern, $FFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // 2147483648 is let through here because it is valid after a minus sign; the check after the
    // negation refuses it when positive.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

ConversionSettings ParseOptions(std::span<const std::string_view> args,
                                std::vector<std::size_t>* unmatched) {
  ConversionSettings settings;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string arg = UpperCase(args[i]);
    // Six characters cover "/LINE=", "/TERM=", "/XOFF=" and "/YOFF=". Both views point into arg,
    // so they hold for this pass of the loop only.
    const std::string_view head = std::string_view(arg).substr(0, 6);
    const std::string_view value =
        arg.size() > 6 ? std::string_view(arg).substr(6) : std::string_view();
    if (arg == "/M2") {
      settings.graphicsDriver = platform::kVgaDriver;
      settings.graphicsMode = platform::kVgaLowMode;
    } else if (arg == "/M3") {
      settings.graphicsDriver = platform::kVgaDriver;
      settings.graphicsMode = platform::kVgaHighMode;
    } else if (arg == "/PAL") {
      settings.writePalette = true;
    } else if (arg == "/S2") {
      settings.scanType = encoders::ScanType::kRowLines;
    } else if (arg == "/S3") {
      settings.scanType = encoders::ScanType::kBackgroundLines;
    } else if (arg == "/S4") {
      settings.scanType = encoders::ScanType::kQuadrants;
    } else if (arg == "/SMALL") {
      settings.scanType = encoders::ScanType::kSmallest;
    } else if (arg.starts_with("/BUDGET=")) {
      // The value is cut from the argument as typed, after the eight characters of "/BUDGET=", so
      // that a refusal quotes it unchanged.
      const std::string refusal =
          ReadBudget(std::string_view(args[i]).substr(8), settings.budgetBytes);
      if (refusal.empty()) {
        settings.scanType = encoders::ScanType::kBudget;
      } else if (settings.budgetRefusal.empty()) {
        // The first refusal stays even if a good "/BUDGET=" follows, unlike "/TERM=", where a
        // later good value clears the refusal.
        settings.budgetRefusal = refusal;
      }
    } else if (arg == "/DITHER") {
      settings.dither = true;
    } else if (arg == "/FIT") {
      settings.fit = true;
    } else if (arg == "/MAP") {
      settings.mapColours = true;
    } else if (head == "/LINE=") {
      const auto number = ParseSwitchNumber(value);
      // The number is cut to 16 bits before the range test: 65616 becomes 80 and is taken, while
      // 65546 becomes 10 and gives 72. No switch can therefore set the 0 that means one unbroken
      // line.
      const std::int16_t length = number ? Low16(*number) : std::int16_t{0};
      settings.lineLength = (number && length >= 20) ? length : std::int16_t{72};
    } else if (head == "/TERM=") {
      if (value == "ALL") {
        settings.terminals = encoders::Terminals::kAll;
        settings.refusedTerminals.clear();
      } else if (value == "RIPTERM") {
        settings.terminals = encoders::Terminals::kRipterm;
        settings.refusedTerminals.clear();
      } else {
        // The terminals chosen so far stay as they are; only the refused text is noted.
        settings.refusedTerminals = std::string(args[i]);
      }
    } else if (head == "/XOFF=") {
      const auto number = ParseSwitchNumber(value);
      // An unreadable number sets 0 and so also cancels an earlier offset. A large one wraps:
      // 40000 becomes -25536.
      settings.xOffset = number ? Low16(*number) : std::int16_t{0};
    } else if (head == "/YOFF=") {
      const auto number = ParseSwitchNumber(value);
      settings.yOffset = number ? Low16(*number) : std::int16_t{0};
    } else if (unmatched != nullptr) {
      // Only arguments of no known form arrive here; "/XOFF=abc" counts as matched in spite of its
      // bad number. "/M1" and "/S1" do arrive, as no branch above names them.
      unmatched->push_back(i);
    }
  }
  return settings;
}

}  // namespace mosslet::driver
