// The checked-in menu scene that the example program must reproduce, held
// against the bytes worked out by hand from the commands it writes.

#include <gtest/gtest.h>

#include <string>

#include "rip/temp_folder.h"

namespace mosslet::rip {
namespace {

TEST(RipExampleGolden, MenuSceneIsTheHandDerivedBytes) {
  const std::string expected =
      // Packed commands share the first line; the greeting (text at a
      // position) flows on, and is broken at column 71 before its 14th
      // character, with its "!" escaped on the continuation line.
      "!|*"
      "|w000K270O10"         // text window (0,20)-(79,24), wrap 1, font size 0
      "|1K"                  // no mouse regions
      "|c0E"                 // colour 14
      "|S0101"               // solid fill in colour 1
      "|B0000HR5J"           // bar (0,0)-(639,199)
      "|c0F"                 // colour 15
      "|P037I0KAA0K8W28"     // the logo: 3 of its 4 points, (270,20) (370,20) (320,80)
      "|@6G2IWelcome\\\r\n"  // text at (232,90)
      " to the Mosslet BBS\\!\r\n"
      // The mouse region stands on a line of its own: region "00", corners
      // 7I 0K AA 28, click 1, clear 0, "00000", the host command.
      "!|1M007I0KAA281000000ABOUT^m\r\n"
      // Button style: 100 x 20 (2S 0K), label centred (02), flags 3842
      // (02YQ: a plain button, 256, that is invertable, bevelled, a mouse
      // button and underlines its hot key), the ten colour and group fields,
      // the reserved "000000".
      "!|1B2S0K0202YQ020F000F080700000E00000000\r\n"
      // Buttons, one to a line: corners, hot key ("M" 77 = 25), flags 0,
      // "0", no icon, "<>", label, "<>", host command.
      "!|1U143C5K462500<>Messages<>M^m\r\n"
      "!|1U6O3CB4461Y00<>Files<>F^m\r\n"
      "!|1UC83CGO461Z00<>Goodbye<>G^m\r\n"
      // The closing commands, with no line end after them.
      "!|#|#|#";
  EXPECT_EQ(testing::ReadAll(MOSSLET_RIP_DATA_DIR "/bbs_menu.rip"), expected);
}

}  // namespace
}  // namespace mosslet::rip
