#pragma once
// The byte-budget encoder: of the files it can make within a number of
// bytes, the one whose picture looks most like the source (by the blurred
// CIELAB measure), among them the exact smallest file of the picture as the
// surface holds it. Its own files are bars in solid and patterned fills; they
// open nothing and set every state they rely on, and end with solid lines of
// thickness 1 and a solid fill, as the smallest file does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "encoders/scan_encoders.h"
#include "encoders/scan_type_setting.h"
#include "rip/layout_meter.h"

namespace mosslet::encoders {

/// One budget encoder call. The job's surface holds the picture as the exact
/// encoders would write it (with its palette loaded when writePalette);
/// `sourceRgb` holds the picture as it should look, 3 bytes of sRGB a pixel
/// for the job's width x height, or is empty when the surface's own colours
/// are the source.
struct BudgetJob {
  EncodeJob& job;
  std::span<const std::uint8_t> sourceRgb;
  std::size_t budget = 0;       // bytes the whole file may have
  std::size_t bytesBefore = 0;  // bytes the file holds before the encoder's texts
  rip::detail::LineState line;  // where the writer stands then
  bool writePalette = false;    // may load a palette of its own ("|Q")
  // The terminals the file is for: the exact candidate draws with what
  // they draw alike.
  Terminals terminals = Terminals::kAll;
};

/// A planned file: its texts, what the screen shows of the picture once
/// they are replayed, and how it scores.
struct BudgetFile {
  std::vector<std::string> texts;
  std::size_t bytes = 0;  // the whole file's, "|#" closing included
  double score = 0;
  bool exact = false;  // the exact smallest file
  // The part of the screen the picture lands on, and its colour indexes there.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> shown;
  std::array<std::uint8_t, 16> ega{};  // the palette shown, as EGA values
};

/// The best file within the budget; its bytes are at most the budget unless
/// even an empty cover does not fit (then it holds no text). Leaves the
/// surface as it found it.
[[nodiscard]] BudgetFile PlanBudgetFile(const BudgetJob& request);

/// Plans the file and writes its texts to the job's sink.
BudgetFile ScanBudget(const BudgetJob& request);

}  // namespace mosslet::encoders
