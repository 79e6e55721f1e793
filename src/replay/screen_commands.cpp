// Screen-wide commands: reset, drawing colour, write mode, palette, viewport
// and erase.

#include <algorithm>

#include "replay/command_families.h"
#include "terminal/screen.h"

namespace mosslet::replay::family {

namespace {

constexpr std::uint32_t kLargestEgaValue = 63;

}  // namespace

ReplayStatus OutOfRange(const RipCommand& command, const char* what, std::uint32_t value,
                        std::uint32_t largest) {
  return {kValueOutOfRange, command.line,
          std::string(what) + " " + std::to_string(value) + " in \"" +
              PrintableCommand(command.text) + "\" is above " + std::to_string(largest)};
}

ReplayStatus MixedFields(const RipCommand& command, std::size_t prefixLength,
                         std::initializer_list<std::size_t> widths, std::uint32_t* fields) {
  // Read digit by digit, then put each field's digits together.
  constexpr std::size_t kMostDigits = 16;
  std::uint32_t digits[kMostDigits] = {};
  std::size_t total = 0;
  for (const std::size_t width : widths) total += width;
  if (total > kMostDigits) total = kMostDigits;
  // As with fields of one width, the terminal takes a last field cut short
  // as it stands ("|=0300001" is thickness 1); one missing altogether leaves
  // the command out.
  std::size_t present = total;
  const std::size_t given =
      command.text.size() > prefixLength ? command.text.size() - prefixLength : 0;
  if (command.reading == Reading::kLenient && widths.size() > 0 && given < total &&
      given + *(widths.end() - 1) > total)
    present = given;
  if (ReplayStatus status = ReadFields(command, prefixLength, 1, digits, present); !status.Ok())
    return status;
  total = present;
  std::size_t next = 0;
  for (const std::size_t width : widths) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width && next < total; ++i) value = value * 36 + digits[next++];
    *fields++ = value;
  }
  return {};
}

ReplayStatus Screen(Scene& scene, const RipCommand& command) {
  std::uint32_t f[16] = {};
  ReplayStatus status;
  switch (command.text[1]) {
    case '*':
      if (status = Fields(command, 2, f, 0); status.Ok())
        terminal::ResetScreen(scene, /*keepDrawingSettings=*/true);
      break;
    case 'c':
      if (status = Fields(command, 2, f, 1); !status.Ok()) break;
      if (f[0] > kLargestColour && scene.strict)
        return OutOfRange(command, "colour", f[0], kLargestColour);
      scene.state.drawColour = static_cast<std::uint8_t>(f[0] & 15);  // as the terminal does
      break;
    case 'W':
      // Recorded only: lines, shapes, pixels and text draw in copy mode.
      if (status = Fields(command, 2, f, 1); status.Ok()) scene.state.writeMode = f[0];
      break;
    case 'Q':
      if (status = Fields(command, 2, f, 16); !status.Ok()) break;
      for (unsigned i = 0; i < 16 && scene.strict; ++i) {
        if (f[i] > kLargestEgaValue)
          return OutOfRange(command, "palette value", f[i], kLargestEgaValue);
      }
      // The terminal takes each value's low six bits.
      for (unsigned i = 0; i < 16; ++i)
        scene.SetEgaEntry(i, static_cast<std::uint8_t>(f[i] & kLargestEgaValue));
      break;
    case 'a':
      if (status = Fields(command, 2, f, 2); !status.Ok()) break;
      if (scene.strict) {
        if (f[0] > kLargestColour) return OutOfRange(command, "colour index", f[0], kLargestColour);
        if (f[1] > kLargestEgaValue)
          return OutOfRange(command, "palette value", f[1], kLargestEgaValue);
      }
      // The terminal ignores an index above 15 and takes a value's low six bits.
      if (f[0] <= kLargestColour)
        scene.SetEgaEntry(f[0], static_cast<std::uint8_t>(f[1] & kLargestEgaValue));
      break;
    case 'v': {
      if (status = Fields(command, 2, f, 4); !status.Ok()) break;
      const Viewport screen = scene.FullScreen();
      Viewport view{std::min(Coord(f[0]), Coord(f[2])), std::min(Coord(f[1]), Coord(f[3])),
                    std::max(Coord(f[0]), Coord(f[2])), std::max(Coord(f[1]), Coord(f[3]))};
      view.x1 = std::min(view.x1, screen.x1);
      view.y1 = std::min(view.y1, screen.y1);
      // A viewport wholly off the screen is taken too: nothing shows in it.
      scene.state.viewport = view;
      break;
    }
    case 'E':
      // The whole screen is cleared; the viewport stays in force.
      if (status = Fields(command, 2, f, 0); status.Ok()) terminal::EraseScreen(scene);
      break;
    default:
      scene.Skip(std::string(command.text.substr(0, 2)));
      break;
  }
  return status;
}

}  // namespace mosslet::replay::family
