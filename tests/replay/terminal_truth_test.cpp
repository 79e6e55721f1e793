// Scenes rendered by the RIPterm 1.54 terminal, replayed here and compared
// pixel by pixel with its screen. Each row allows the pixels still off; a
// change that draws a scene worse fails, one that draws it better shows the
// lower count so the row can be tightened.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "replay/png_read.h"
#include "replay/replayer.h"

namespace mosslet::replay {
namespace {

struct TruthCase {
  const char* scene;
  std::size_t allowedOff;  // pixels whose colour index differs from the terminal's
                           // (the scenes' README says where they come from)
};

std::ostream& operator<<(std::ostream& out, const TruthCase& c) { return out << c.scene; }

std::string TruthPath(const std::string& scene, const char* extension) {
  return std::string(MOSSLET_TEST_DATA_DIR) + "/terminal-truth/" + scene + extension;
}

/// Components 0..63 as the terminal's 8-bit palette shows them.
std::uint8_t To8Bit(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

class TerminalTruthTest : public ::testing::TestWithParam<TruthCase> {};

TEST_P(TerminalTruthTest, MatchesTheTerminalsScreen) {
  const TruthCase& c = GetParam();
  std::ifstream in(TruthPath(c.scene, ".rip"), std::ios::binary);
  ASSERT_TRUE(in) << TruthPath(c.scene, ".rip");
  std::ostringstream text;
  text << in.rdbuf();
  const testing::PngPicture truth = testing::ReadPng(TruthPath(c.scene, ".png"));
  ASSERT_TRUE(truth.error.empty()) << truth.error;
  ASSERT_EQ(truth.width, 640u);
  ASSERT_EQ(truth.height, 350u);

  Replayer replayer;
  // Icons are found beside the scenes, as rip2png finds them beside a file.
  replayer.SetIconFolders({std::string(MOSSLET_TEST_DATA_DIR) + "/terminal-truth"});
  // The pixels are the verdict, whatever the reading reports.
  (void)replayer.ReplayFile(text.str(), Reading::kLenient);

  std::size_t off = 0;
  int firstX = -1;
  int firstY = -1;
  for (std::uint32_t y = 0; y < truth.height; ++y) {
    for (std::uint32_t x = 0; x < truth.width; ++x) {
      const int ours = replayer.Surface().ReadPixel(static_cast<int>(x), static_cast<int>(y));
      if (ours == truth.At(x, y)) continue;
      if (off++ == 0) {
        firstX = static_cast<int>(x);
        firstY = static_cast<int>(y);
      }
    }
  }
  EXPECT_LE(off, c.allowedOff) << "first at (" << firstX << ", " << firstY << ")";
  if (off < c.allowedOff) {
    std::cout << "[ tighten  ] " << c.scene << ": " << off << " pixels off, " << c.allowedOff
              << " allowed\n";
  }

  ASSERT_GE(truth.PaletteEntries(), 16u);
  const auto palette = replayer.RgbPalette();
  for (unsigned i = 0; i < 16; ++i) {
    const std::uint8_t* entry = &truth.palette[i * 3];
    EXPECT_EQ(To8Bit(palette[i].red), entry[0]) << "colour " << i;
    EXPECT_EQ(To8Bit(palette[i].green), entry[1]) << "colour " << i;
    EXPECT_EQ(To8Bit(palette[i].blue), entry[2]) << "colour " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, TerminalTruthTest,
    ::testing::Values(
        TruthCase{"line-fan-16dir", 0}, TruthCase{"line-steep-shallow", 0},
        TruthCase{"line-45-diagonals", 0}, TruthCase{"line-offscreen-endpoints", 0},
        TruthCase{"linestyle-predefined-thin", 0}, TruthCase{"linestyle-user-patterns", 0},
        TruthCase{"linestyle-rect-circle", 0}, TruthCase{"line-xor-over-bars", 0},
        TruthCase{"rect-xor-overlap", 0}, TruthCase{"bar-fill-patterns-std", 0},
        TruthCase{"bar-user-patterns", 0}, TruthCase{"rect-outline-thick-reversed", 0},
        TruthCase{"bar-solid-colours", 0}, TruthCase{"circle-radii", 0},
        TruthCase{"circle-thick-edges", 0}, TruthCase{"oval-outlines", 0},
        TruthCase{"oval-filled-patterns", 0}, TruthCase{"arc-angles", 0},
        TruthCase{"ovalarc-angles", 0}, TruthCase{"oval-partial-O", 0}, TruthCase{"pie-slices", 0},
        TruthCase{"ovalpie-slices", 0}, TruthCase{"poly-outline-shapes", 0},
        TruthCase{"fillpoly-convex-concave", 0}, TruthCase{"polyline-open", 0},
        TruthCase{"bezier-curves", 0}, TruthCase{"fill-enclosed-regions", 0},
        TruthCase{"fill-touching-edge", 0}, TruthCase{"fill-border-absent", 0},
        TruthCase{"viewport-clip-lines", 0}, TruthCase{"viewport-bars-circles", 0},
        TruthCase{"erase-view-E", 0}, TruthCase{"erase-textwindow-e", 0},
        TruthCase{"move-then-text", 0}, TruthCase{"palette-Q-full", 0},
        TruthCase{"palette-a-single", 0}, TruthCase{"copypaste-all-modes", 0},
        TruthCase{"copypaste-overlap-edge", 0}, TruthCase{"text-font0-sizes-horiz", 60},
        TruthCase{"text-stroke-fonts-1-4", 4}, TruthCase{"text-stroke-fonts-vert-sizes", 568},
        TruthCase{"text-colours-on-bars", 0}, TruthCase{"button-plain-bevel", 0},
        TruthCase{"button-chisel", 0}, TruthCase{"button-recess-sunken", 0},
        TruthCase{"button-label-orient", 0}, TruthCase{"button-text-font", 0},
        TruthCase{"reset-midway-state", 0}, TruthCase{"menu-main", 0},
        TruthCase{"menu-sidebar-icons", 0}, TruthCase{"menu-title-bezier", 38},
        TruthCase{"pixel-grid-xor", 0}, TruthCase{"fill-seed-on-border", 0},
        TruthCase{"text-font0-large-sizes", 0}, TruthCase{"arc-equal-angles-thin-thick", 0},
        // Scenes of our own, rendered by the same terminal.
        TruthCase{"copypaste-viewport-edges", 0}, TruthCase{"lines-thick", 0},
        TruthCase{"linestyle-edge", 0}, TruthCase{"linestyle-thickness-values", 0},
        TruthCase{"lines-ties", 0}, TruthCase{"lines-pattern-dirs", 0},
        TruthCase{"fill-pattern-edge", 0}, TruthCase{"text-font0-edges", 0},
        TruthCase{"button-orient-bevels", 0}, TruthCase{"colour-values", 0},
        TruthCase{"reading-terminal-rules", 0}, TruthCase{"text-stroke-faces-1-5", 0},
        TruthCase{"text-stroke-faces-6-10", 883}, TruthCase{"text-stroke-size2", 0},
        TruthCase{"text-stroke-size8", 0}, TruthCase{"lines-offscreen-fit", 0},
        TruthCase{"menu-bbs-example", 2}, TruthCase{"button-chisel-tall", 0},
        TruthCase{"button-labels-odd-stroke", 0}, TruthCase{"text-vertical-then-on", 96},
        TruthCase{"shapes-edge", 0}, TruthCase{"reset-text-window-clipboard", 0},
        TruthCase{"button-clipboard", 0}, TruthCase{"button-hotkey-underline", 0},
        TruthCase{"button-underline-needs-mouse", 0},
        // Circles of every radius from 1 to 120, ovals round, tall and wide.
        TruthCase{"circle-radii-1-30", 0}, TruthCase{"circle-concentric-a", 0},
        TruthCase{"circle-concentric-b", 0}, TruthCase{"circle-concentric-c", 0},
        TruthCase{"circle-concentric-d", 0}, TruthCase{"oval-concentric-round-a", 0},
        TruthCase{"oval-concentric-round-b", 0}, TruthCase{"oval-concentric-tall", 0},
        TruthCase{"oval-concentric-wide", 0},
        // Font-0 labels of sizes 1 to 5 on faces of even and odd size.
        TruthCase{"button-label-sizes-centred", 0}, TruthCase{"button-label-sizes-around", 0},
        TruthCase{"button-label-sizes-bevel", 0},
        // Arcs and oval arcs at many angles and sizes, long and of a degree or a few.
        TruthCase{"arc-concentric-a", 0}, TruthCase{"arc-concentric-b", 0},
        TruthCase{"arc-concentric-c", 0}, TruthCase{"ovalarc-concentric-wide-a", 0},
        TruthCase{"ovalarc-concentric-wide-b", 0}, TruthCase{"ovalarc-concentric-tall", 0},
        TruthCase{"arc-short-a", 0}, TruthCase{"arc-short-b", 0}, TruthCase{"arc-short-c", 0},
        TruthCase{"ovalarc-short-wide-a", 0}, TruthCase{"ovalarc-short-wide-b", 0},
        TruthCase{"ovalarc-short-tall", 0},
        // Thickness 3: circles of many radii, cut by the screen's edges and by
        // a viewport, arcs and oval arcs at many angles, ovals under a user
        // line style.
        TruthCase{"circle-thick-radii-1-46", 0}, TruthCase{"circle-thick-radii-59-68", 0},
        TruthCase{"circle-thick-radii-70-100", 0}, TruthCase{"circle-thick-cut-left-right", 0},
        TruthCase{"circle-thick-cut-top-bottom", 0}, TruthCase{"circle-thick-viewport", 0},
        TruthCase{"arc-thick-angles", 0}, TruthCase{"oval-thick-shapes-user-style", 0},
        // Bezier curves of many shapes and piece counts, and of no count.
        TruthCase{"bezier-many-a", 0}, TruthCase{"bezier-many-b", 0}, TruthCase{"bezier-many-c", 0},
        TruthCase{"bezier-count-0", 0},
        // Pie and oval pie slices at many angles, thin and thick, above the
        // arcs of the same angles.
        TruthCase{"pie-slices-angles", 0}, TruthCase{"ovalpie-slices-angles", 0},
        TruthCase{"pie-thick-angles", 1}, TruthCase{"ovalpie-thick-angles", 1},
        // Slices and oval slices ending a degree or two off the poles and off
        // 180 degrees, at radii where the end point's column is 0, 1 or 2
        // from the centre, thin and thick.
        TruthCase{"pie-slices-poles", 0},
        // Slices ending a degree or two either side of 0 and 180 degrees, and
        // either side of the poles, at radii from 10 to 90.
        TruthCase{"pie-slices-sides", 0}, TruthCase{"pie-slices-near-poles", 0},
        // Thick filled ovals and large thick pie slices in fill patterns.
        TruthCase{"oval-pie-thick-fills", 0},
        // Circles, ovals, slices and arcs of radius 0, 1 and 2, thick then
        // thin, and thick ovals of many shapes.
        TruthCase{"curves-tiny-radii-thick-thin", 1},
        // Bezier curves thick, in a predefined style thick and thin, and in a
        // user style.
        TruthCase{"bezier-thick-styles", 0},
        // Pie slices, arcs and circles under user line styles of one or a few
        // bits, thin and thick, and slices under predefined styles over fills.
        // A thick slice's lower half under a style is not yet as the terminal
        // draws it.
        TruthCase{"pie-line-styles-thin", 38}, TruthCase{"pie-line-styles-thick", 2050},
        TruthCase{"pie-line-styles-filled", 0},
        // Bevels and frames in colour 0; hot keys of every size, under letters that reach the
        // cell's last row, in labels wider than their face.
        TruthCase{"button-bevel-colour-0", 0}, TruthCase{"button-styles-mixed", 0},
        TruthCase{"button-hotkey-sizes", 0}, TruthCase{"button-hotkey-wide-label", 0},
        // Font 0 upward, turned in other directions, at sizes 0 to 11, cut by the screen and a
        // viewport.
        TruthCase{"text-font0-mixed", 0}, TruthCase{"text-font0-turned", 0},
        // Ovals and filled ovals with radii of 0 to 30, filled ovals of many
        // sizes and patterns; arcs of radius 0 to 9, oval arcs with a radius
        // of 0 or a few pixels.
        TruthCase{"oval-filled-small-radii", 0}, TruthCase{"oval-small-radii", 0},
        TruthCase{"oval-filled-sizes", 0}, TruthCase{"arc-tiny-radii", 0},
        TruthCase{"ovalarc-tiny-radii", 243}, TruthCase{"ovalarc-zero-radii", 48},
        // Flood fills inside and outside circles, ovals, rings and crossing arcs.
        TruthCase{"fill-around-curves", 0},
        // Ovals flat, narrow, nearly round, large; curves cut by the screen's edges.
        TruthCase{"oval-concentric-flat", 0}, TruthCase{"oval-concentric-narrow", 0},
        TruthCase{"oval-concentric-near-round-wide", 0},
        TruthCase{"oval-concentric-near-round-tall", 0}, TruthCase{"oval-concentric-large", 0},
        TruthCase{"oval-concentric-mixed", 0}, TruthCase{"curves-screen-edges", 0},
        // NUL and Ctrl-Z inside commands and their texts.
        TruthCase{"reading-nul-ctrl-z", 0},
        // Circles of radius 121 to 225 (cut by the screen) and of radius 0; oval arcs on
        // large wide and narrow ovals.
        TruthCase{"circle-concentric-large-a", 0}, TruthCase{"circle-concentric-large-b", 0},
        TruthCase{"ovalarc-large-a", 0}, TruthCase{"ovalarc-large-b", 0},
        TruthCase{"ovalarc-large-narrow", 0},
        // Thin curves in every line style, which they do not take.
        TruthCase{"curves-thin-line-styles", 0},
        // Font-0 labels beside the face with letters below the line and
        // under a hot-key style, labels in a vertical text direction, labels
        // and text at the screen's edges.
        TruthCase{"button-label-beside-sizes", 0}, TruthCase{"button-label-beside-kinds", 0},
        TruthCase{"button-label-text-direction", 0}, TruthCase{"button-label-text-edges", 0},
        // Labels around a recess; buttons of many styles, sizes and colours.
        TruthCase{"button-label-recess", 0}, TruthCase{"button-styles-random-a", 0},
        TruthCase{"button-styles-random-b", 0}, TruthCase{"button-styles-random-c", 0},
        TruthCase{"button-styles-random-d", 0}, TruthCase{"button-styles-viewport", 0},
        // Labels taller than a bevelled face.
        TruthCase{"button-label-tall-bevel", 0},
        // Clipboard buttons of even and odd sizes, labels with and without
        // letters below the line.
        TruthCase{"button-clipboard-faces", 0}, TruthCase{"button-clipboard-descender", 0},
        TruthCase{"button-clipboard-random", 0},
        // Icons pasted in every mode, at the screen's edges, in a viewport;
        // icon buttons with effects and labels.
        TruthCase{"icon-paste", 0}, TruthCase{"icon-buttons", 0},
        // Icons whose clipboard flag is 0, 1, 2 or Z, pasted in copy and XOR modes, cut by the
        // screen's bottom and by a viewport, then the clipboard pasted.
        TruthCase{"icon-clipboard-flag", 0},
        // Buttons drawn selected and not, of many effects, labels all round, invertable or
        // not, with hot-key lines; clipboard and icon faces; every value of the flags digit.
        TruthCase{"button-selected-plain-a", 0}, TruthCase{"button-selected-plain-b", 0},
        TruthCase{"button-selected-pictures", 0}, TruthCase{"button-selected-flag-digit", 0},
        // Auto-stamped buttons of many effects, labels and faces (plain, icon, clipboard, of a
        // fixed size), at the screen's right edge and in a viewport, each clipboard pasted.
        TruthCase{"button-autostamp-effects", 0}, TruthCase{"button-autostamp-faces", 0},
        // Bevels of size 0 with every effect and label place, selected and not, on faces of
        // every kind and of 1 to 5 pixels, auto-stamped.
        TruthCase{"button-bevel-size-0", 0}, TruthCase{"button-bevel-size-0-faces", 0},
        // Labels justified left and right in, above and beneath faces of several bevels, in a
        // recess, at font sizes 1 and 2; hot keys highlighted in either case, a label that is
        // its own hot key, selected and not; each second flag in every label place.
        TruthCase{"button-label-justified", 0}, TruthCase{"button-hotkey-highlight", 0},
        TruthCase{"button-second-flags", 0}, TruthCase{"button-hotkey-highlight-faces", 0},
        // Stroke-font labels centred on wide faces at sizes whose factor is a fraction, with
        // their hot keys' lines and highlights. Font 8's line lies a row higher than the
        // others' on the terminal, and is a row off here.
        TruthCase{"button-label-stroke-widths", 76}, TruthCase{"button-hotkey-highlight-stroke", 0},
        // Stroke-font labels beside the face, with and without letters below the line, under
        // hot-key styles, in a recess, the hot key's line under such a letter.
        TruthCase{"button-label-stroke-beside", 0},
        // Labels with letters below the line under a style that adjusts the centring, in the
        // face and beside it, in fonts 0 and 1 at several sizes.
        TruthCase{"button-label-adjust-centring", 0}, TruthCase{"button-label-adjust-sizes", 0},
        // Font styles whose reserved digits are cut short, one or both, alone and before another.
        TruthCase{"reading-font-style-reserved", 0},
        // Remarks between plain text and commands, in text windows moved, turned off and
        // filled past their right edge.
        TruthCase{"text-remarks", 0}, TruthCase{"text-remarks-window", 0},
        // Every character of each stroke font at size 4, in lines; the sizes
        // whose factor is a fraction; vertical text at several sizes. Fonts
        // 2, 9 and 10 are close designs, not the terminal's; the others are
        // off in a few symbols.
        TruthCase{"text-stroke-glyphs-font1", 220}, TruthCase{"text-stroke-glyphs-font2", 347},
        TruthCase{"text-stroke-glyphs-font3", 199}, TruthCase{"text-stroke-glyphs-font4", 347},
        TruthCase{"text-stroke-glyphs-font5", 254}, TruthCase{"text-stroke-glyphs-font6", 240},
        TruthCase{"text-stroke-glyphs-font7", 362}, TruthCase{"text-stroke-glyphs-font8", 287},
        TruthCase{"text-stroke-glyphs-font9", 6094}, TruthCase{"text-stroke-glyphs-font10", 11248},
        TruthCase{"text-stroke-fraction-sizes", 0}, TruthCase{"text-stroke-vertical-sizes", 2314},
        // Fills seeded inside the hollow letters of font 10, and inside the
        // closed loops of fonts 1, 4, 5 and 7: each stays in its letter.
        TruthCase{"text-bold-fills-inside", 9348}, TruthCase{"text-stroke-fills-counters", 102},
        // Letters of code page 437 in fonts 10, 1, 5, 8 and 3, fills seeded
        // inside font 10's; font 10's accents, dots and their insides at
        // sizes 2, 3, 5 and 6, each filled: every fill stays in its mark.
        TruthCase{"text-stroke-accented", 7823}, TruthCase{"text-bold-accent-fills", 9496},
        // Labels in every stroke font centred on, beside, above and beneath faces,
        // with hot keys underlined (sizes 2 and 4) and without (sizes 2 to
        // 4, faces of odd and even heights): the capitals' box sets them;
        // the rest is the glyphs of fonts 2, 9 and 10 and a row in a few.
        TruthCase{"button-label-stroke-size2", 251}, TruthCase{"button-label-stroke-size4", 683},
        TruthCase{"button-label-stroke-plain", 2770}, TruthCase{"button-label-stroke-above", 452},
        // Filled polygons and slices drawn in colour 0 (no outline) and with
        // the empty pattern (no inside), beside ovals and bars that keep both.
        TruthCase{"fillpoly-colour0", 0}, TruthCase{"fillpoly-empty", 0},
        // Lines opened by Ctrl-A, last numbers cut short, a paste without
        // its reserved digit.
        TruthCase{"reading-short-fields", 0},
        // A line style whose thickness is cut short, or missing.
        TruthCase{"reading-short-line-style", 0},
        // Flood fills beside strips a pixel or two wide at the screen's edges,
        // up channels at a span's ends, across lines of the fill colour and,
        // with patterns, up channels of widths 1 to 5.
        TruthCase{"fill-edge-strips-entered", 0}, TruthCase{"fill-edge-strips-seeded", 0},
        TruthCase{"fill-edge-strips-widening", 0}, TruthCase{"fill-channels-span-ends", 0},
        TruthCase{"fill-colour-and-patterns", 0},
        // Combs and a turn filled in colour 0 and in other colours, each
        // with its border colour and another.
        TruthCase{"fill-colour0-one-way", 0},
        // Bezier curves of 50 pieces, a point of one on a whole pixel, two
        // ending at the screen's edges; thick curves of 10 to 100 pieces.
        TruthCase{"bezier-50-steps", 0}, TruthCase{"bezier-thick", 0},
        // Straight Bezier curves, thin and thick, whose points fall on whole
        // pixels, and curves of 3 to 48 pieces through them.
        TruthCase{"bezier-whole-pixels", 0},
        // Thick circles, an arc and ovals whose radius times a sine falls a
        // hair past a whole pixel.
        TruthCase{"arc-thick-sine-table", 0}),
    [](const ::testing::TestParamInfo<TruthCase>& row) {
      std::string name = row.param.scene;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace mosslet::replay
