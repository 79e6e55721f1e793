// The steps drawn pixel by pixel.

#include "encoders/small/step_canvas.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mosslet::encoders::detail {

// Plays a cover's steps back on an in-memory screen of colour indexes, so that the result can be
// compared with the picture pixel by pixel. Draw checks a step's bounds before it changes a pixel
// or the clipboard, so a refused step leaves both as they were. A copy reads the screen as the
// steps before it left it, and later pastes use that block until the next copy, so steps must come
// in drawing order.
StepCanvas::StepCanvas(int width, int height)
    : screen_{width, height,
              std::vector<std::uint8_t>(
                  static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)} {}

StepCanvas::StepCanvas(Picture start) : screen_(std::move(start)) {}

bool StepCanvas::Inside(int x, int y) const {
  return x >= 0 && y >= 0 && x < screen_.width && y < screen_.height;
}

std::uint8_t& StepCanvas::Pixel(int x, int y) {
  return screen_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_.width) +
                        static_cast<std::size_t>(x)];
}

bool StepCanvas::Draw(const Step& step) {
  if (!Inside(step.x0, step.y0)) return false;
  if (step.kind == Step::Kind::kPaste) {
    // A paste's far corner follows from the last copy, not from x1 and y1: a block 16 wide pasted
    // at column 630 of 640 would end at 645 and is refused.
    if (!copied_ || !Inside(step.x0 + clipWidth_ - 1, step.y0 + clipHeight_ - 1)) return false;
    const auto width = static_cast<std::size_t>(clipWidth_);
    for (int y = 0; y < clipHeight_; ++y) {
      const auto from = clipboard_.begin() + static_cast<std::ptrdiff_t>(y * width);
      std::copy(from, from + static_cast<std::ptrdiff_t>(width), &Pixel(step.x0, step.y0 + y));
    }
    return true;
  }
  if (!Inside(step.x1, step.y1) || step.x1 < step.x0 || step.y1 < step.y0) return false;
  switch (step.kind) {
    case Step::Kind::kCopy:
      clipWidth_ = step.x1 - step.x0 + 1;
      clipHeight_ = step.y1 - step.y0 + 1;
      clipboard_.clear();
      for (int y = step.y0; y <= step.y1; ++y)
        clipboard_.insert(clipboard_.end(), &Pixel(step.x0, y), &Pixel(step.x1, y) + 1);
      copied_ = true;
      break;
    case Step::Kind::kPatternLine: {
      const int dx = step.x1 > step.x0 ? 1 : 0;
      const int dy = step.y1 > step.y0 ? 1 : 0;
      for (int i = 0, x = step.x0, y = step.y0; x <= step.x1 && y <= step.y1;
           ++i, x += dx, y += dy) {
        if ((step.pattern >> (i % 16)) & 1u) Pixel(x, y) = step.colour;
        // A line of one point moves in neither direction, so without this the loop would not end.
        if (dx == 0 && dy == 0) break;
      }
      break;
    }
    case Step::Kind::kTrapezoid:
    case Step::Kind::kLine:
    case Step::Kind::kOval:
      // Only the terminal's own drawing knows their pixels.
      return false;
    default:
      for (int y = step.y0; y <= step.y1; ++y)
        std::fill(&Pixel(step.x0, y), &Pixel(step.x1, y) + 1, step.colour);
      break;
  }
  return true;
}

bool Repaints(const Picture& picture, const std::vector<Step>& steps) {
  StepCanvas canvas(picture.width, picture.height);
  for (const Step& step : steps) {
    // One step that cannot be drawn fails the whole list, so a cover with a trapezoid, line or
    // oval gives false here whatever it looks like.
    if (!canvas.Draw(step)) return false;
  }
  return canvas.Pixels() == picture.pixels;
}

}  // namespace mosslet::encoders::detail
