#pragma once
// Internal: the smallest-file encoder's layer orders: which colour is the
// base and in what order the others come, since a layer may paint over the
// colours of every layer after it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "encoders/small/steps.h"

namespace mosslet::encoders::detail {

// A file of more bytes than this is a cover of many commands (noise,
// diffusion), whose later searches cost a whole cover a try for little.
inline constexpr std::size_t kMostBytesToSearch = 40000;

/// The layer orders worth trying: the most frequent colour as the base, then
/// the others from the most frequent down, or the cheapest first; when most
/// of the picture's edge is another colour (a disc larger than the ground it
/// stands on, whose corners as a later layer would take a bar a step each),
/// that colour as the base; and, when colour 0 is about as common, colour 0
/// as a base that costs nothing.
[[nodiscard]] std::vector<std::vector<std::uint8_t>> LayerOrders(const Picture& picture);

/// Keeps the file of `steps` as the best when it is smaller than the best so
/// far and repaints the picture; true when it did.
using KeepIfSmaller = std::function<bool(const std::vector<Step>& steps)>;

/// For a cover of few commands, where each layer's place decides how much
/// of the picture it may paint over, layers up to three places apart are
/// swapped while a swap makes the file smaller. A cover of many commands
/// (noise, diffusion) is left as it is, each try costing a whole cover,
/// unless the search is thorough (a small picture). A thorough search of a
/// small file first tries, once, every swap and every move of a layer to
/// another place.
/// `bestBytes` is the size of the best file before the search.
void ImproveOrder(const Picture& picture, bool thorough, bool thoroughCover, std::size_t bestBytes,
                  std::vector<std::uint8_t>& order, const KeepIfSmaller& keepIfSmaller);

}  // namespace mosslet::encoders::detail
