#pragma once
// Internal: the smallest-file encoder's shapes for RIPterm 1.54 and the
// terminals that draw as it does. A layer's bars stacked row band under row
// band, whose left and right ends each follow a straight edge (the sides of a
// triangle, a roof, a slanted bar), are drawn as one filled polygon where
// rip2png's own polygon fill shows that it paints only what the layer may
// paint; the few pixels of the layer that it leaves are drawn one by one at
// the end. The file is replayed in rip2png, fresh and after a scene of other
// styles, before it is kept.

#include <cstdint>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/small/step_writer.h"
#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

/// `steps` (a cover of `picture` in layers) with stacks of bars drawn as
/// trapezoids where that makes the texts shorter; the same steps where none
/// pays.
[[nodiscard]] std::vector<Step> DrawStacksAsTrapezoids(const Picture& picture,
                                                       const std::vector<Step>& steps);

/// `steps` with a layer's connected parts drawn as filled ovals where rip2png's
/// own oval, with the pixels it gets wrong drawn again, leaves a shorter text
/// than their bars.
[[nodiscard]] std::vector<Step> DrawPartsAsOvals(const Picture& picture,
                                                 const std::vector<Step>& steps);

/// `steps` with single pixels of one colour, where they come together
/// among single pixels, drawn as one solid thin line in any direction where
/// rip2png's own line drawing shows that it paints them and nothing else.
/// The lines stay inside the screen: `screenRight` and `screenBottom` are
/// its last column and row in picture coordinates.
[[nodiscard]] std::vector<Step> DrawPixelsAsLines(const std::vector<Step>& steps, int screenRight,
                                                  int screenBottom);

/// True when rip2png, replaying "|*" and `texts` on a screen of the job's
/// size, fresh and after a scene of dotted user lines and a user fill
/// pattern, shows the picture at the job's offsets and colour 0 elsewhere.
[[nodiscard]] bool ReplaysExactly(const TextLog& texts, const EncodeJob& job,
                                  const Picture& picture);

}  // namespace mosslet::encoders::detail
