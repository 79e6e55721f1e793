#pragma once
// Internal: a screen on which the smallest-file encoder's steps are drawn as
// the terminal draws them, so that a cover is checked before it is written,
// and its stages' tests replay their steps alike.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

class StepCanvas {
 public:
  /// A screen of the picture's size, all colour 0.
  StepCanvas(int width, int height);
  /// A screen that starts as `start` shows.
  explicit StepCanvas(Picture start);

  /// Draws one step: a bar or a pixel in its colour, a patterned line's
  /// 1-bits, a copy to the clipboard, a paste of it with its top-left at
  /// (x0, y0). False, and nothing drawn, when the step reaches outside the
  /// screen, a paste comes before any copy, or the step is a shape whose
  /// pixels only the terminal's drawing knows (a trapezoid, line or oval).
  bool Draw(const Step& step);

  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return screen_.pixels; }
  [[nodiscard]] std::uint8_t At(int x, int y) const { return screen_.At(x, y); }

 private:
  [[nodiscard]] bool Inside(int x, int y) const;
  std::uint8_t& Pixel(int x, int y);

  Picture screen_;
  std::vector<std::uint8_t> clipboard_;
  int clipWidth_ = 0;
  int clipHeight_ = 0;
  bool copied_ = false;
};

/// True when the steps, drawn on a screen of colour 0, give the picture.
[[nodiscard]] bool Repaints(const Picture& picture, const std::vector<Step>& steps);

}  // namespace mosslet::encoders::detail
