/*
 * Writes the driver's fixed texts and its reasons by explicit length, since a string_view need not
 * end in a null character.
 */
#include "driver/messages.h"

#include <cstdio>

namespace mosslet::driver {

namespace {
void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
}  // namespace

void PrintReason(std::string_view text) {
  std::fprintf(stderr, "mosslet: %.*s\n", static_cast<int>(text.size()), text.data());
}

void PrintUsage() { Print(kUsageText); }
void PrintSwitches() { Print(kSwitchesText); }
void PrintNotice(std::FILE* stream) {
  std::fwrite(kNoticeText.data(), 1, kNoticeText.size(), stream);
}

}  // namespace mosslet::driver
