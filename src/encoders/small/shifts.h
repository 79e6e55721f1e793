#pragma once
// Internal: copies of blocks of the picture pasted where the picture repeats
// them at another place, at any offset: the straight edges of cartoon shapes
// (a triangle's side, a roof) repeat their steps a period down and across, so
// one paste draws a stretch of edge that would take a bar a step.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// Blocks of a picture that repeat exactly, the later (in row order) to be
/// pasted from the earlier. The windows of 8 x 4 pixels and the first of
/// each kind are found once; each plan then grows its pastes.
class ShiftedRepeats {
 public:
  /// Blocks lie inside columns 0..screenRight and rows 0..screenBottom.
  ShiftedRepeats(const Picture& picture, int screenRight, int screenBottom);

  /// Copies and pastes to be drawn after the cover, in order. Each paste is
  /// grown on every side while the two blocks still agree and do not
  /// overlap, so that along an edge a paste can take as its source all that
  /// was drawn before it, doubling. A paste's source holds only pixels that
  /// the cover paints or earlier pastes put right, and no paste lands on a
  /// source, so they repaint exactly whatever the cover left in the pixels
  /// they put right: `working` becomes the picture with those marked
  /// kPasted. Only pastes over at least `fewestCorners` pixels on both a
  /// row's and a column's colour edge that no earlier paste put right are
  /// kept. A paste grows each side in turn, or `sideBySide` each side as far
  /// as it goes before the next: which pays depends on the picture.
  [[nodiscard]] std::vector<Step> Plan(int fewestCorners, bool sideBySide, Picture& working);

 private:
  struct Box {  // corners included
    int x0, y0, x1, y1;
    [[nodiscard]] bool Meets(const Box& other) const {
      return x0 <= other.x1 && other.x0 <= x1 && y0 <= other.y1 && other.y0 <= y1;
    }
  };
  [[nodiscard]] std::size_t Index(int x, int y) const;
  [[nodiscard]] bool Same(const Box& source, const Box& target) const;
  [[nodiscard]] bool Sourced(const Box& box) const;
  [[nodiscard]] int FreshCorners(const Box& box) const;
  void Grow(Box& source, Box& target, bool sideBySide) const;

  const Picture& picture_;
  int width_;  // of the usable area
  int height_;
  int columns_ = 0;  // window positions across and down
  int rows_ = 0;
  std::vector<std::uint8_t> corner_;   // on a colour edge of its row and of its column
  std::vector<std::int32_t> earlier_;  // per window: the first of its kind, or -1
  std::vector<std::uint8_t> sourced_;  // pixels some paste of the plan copies from
  const Picture* working_ = nullptr;   // the plan's marks
};

}  // namespace mosslet::encoders::detail
