// A bulletin-board main menu as a RIP scene, the way a sysop's menu program
// would build one with the RIP output library: a text window for the chat
// line, a banner with a logo and a greeting, a clickable logo, and three
// buttons that send their host commands when clicked.
//
//   bbs_menu MENU.RIP

#include <array>
#include <cstdio>

#include "mosslet/rip/command_encoder.h"
#include "mosslet/rip/save_object.h"

namespace rip = mosslet::rip;

namespace {

struct MenuEntry {
  std::int16_t left;
  const char* label;
  char hotKey;
  const char* hostCommand;  // "^m" is the Enter key
};

constexpr std::array<MenuEntry, 3> kMenu = {{
    {40, "Messages", 'M', "M^m"},
    {240, "Files", 'F', "F^m"},
    {440, "Goodbye", 'G', "G^m"},
}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bbs_menu OUTPUT.rip\n");
    return 2;
  }
  rip::SaveObject save;
  if (!save.Create(argv[1], 72)) {
    std::fprintf(stderr, "bbs_menu: cannot create %s (error %d)\n", argv[1], save.Status());
    return 1;
  }
  rip::CommandText text;
  const auto put = [&](auto encode, const auto&... params) {
    encode(params..., text);
    save.WriteCommand(text);
  };

  put(rip::EncodeResetWindows);
  put(rip::EncodeTextWindow,
      rip::TextWindowParams{.x0 = 0, .y0 = 20, .x1 = 79, .y1 = 24, .wrap = 1, .fontSize = 0});
  put(rip::EncodeKillMouseFields);

  // The banner: a solid blue band, the logo outline and the greeting.
  put(rip::EncodeColour, rip::ColourParams{.colour = 14});
  put(rip::EncodeFillStyle, rip::FillStyleParams{.pattern = 1, .colour = 1});
  put(rip::EncodeBar, rip::BarParams{.x0 = 0, .y0 = 0, .x1 = 639, .y1 = 199});
  put(rip::EncodeColour, rip::ColourParams{.colour = 15});
  const std::array<rip::RipPoint, 4> logo = {{{270, 20}, {370, 20}, {320, 80}, {270, 20}}};
  put(rip::EncodePolygon, std::span<const rip::RipPoint>(logo));
  put(rip::EncodeTextXy,
      rip::TextXyParams{
          .x = 232, .y = 90, .text = rip::RipText::From("Welcome to the Mosslet BBS!")});

  // Clicking the logo asks the host about the board.
  put(rip::EncodeMouseRegion, rip::MouseFieldParams{.x0 = 270,
                                                    .y0 = 20,
                                                    .x1 = 370,
                                                    .y1 = 80,
                                                    .clickFlag = 1,
                                                    .clearFlag = 0,
                                                    .hostCommand = rip::RipText::From("ABOUT^m")});

  put(rip::EncodeButtonStyle, rip::ButtonType::kPlain,
      rip::ButtonStyleParams{.width = 100,
                             .height = 20,
                             .orientation = 2,
                             .flags = rip::ButtonFlag::kInvertable | rip::ButtonFlag::kBevel |
                                      rip::ButtonFlag::kMouseButton |
                                      rip::ButtonFlag::kUnderlineHotKey,
                             .bevelSize = 2,
                             .labelColour = 15,
                             .labelShadowColour = 0,
                             .brightColour = 15,
                             .darkColour = 8,
                             .surfaceColour = 7,
                             .groupNumber = 0,
                             .secondFlags = 0,
                             .underlineColour = 14,
                             .cornerColour = 0});
  for (const MenuEntry& entry : kMenu) {
    put(rip::EncodeButton, rip::ButtonParams{.x0 = entry.left,
                                             .y0 = 120,
                                             .x1 = static_cast<std::int16_t>(entry.left + 160),
                                             .y1 = 150,
                                             .label = rip::RipText::From(entry.label),
                                             .iconFileName = {},
                                             .hostCommand = rip::RipText::From(entry.hostCommand),
                                             .flags = 0,
                                             .hotKey = static_cast<std::uint16_t>(entry.hotKey)});
  }

  for (int i = 0; i < 3; ++i) save.WriteText(rip::kNoMoreCommand);
  // The writer reports a failed write (a full disk) here, and keeps the old
  // menu file as it was.
  if (!save.Close()) {
    std::fprintf(stderr, "bbs_menu: cannot write %s: I/O error %d\n", argv[1], save.Status());
    return 1;
  }
  return 0;
}
