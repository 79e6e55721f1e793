#pragma once
// Internal: the encoders' direct view of the surface's rows. The surface is
// the picture and the record of what is still to be written, so these helpers
// read it live; they only spare the per-pixel call.

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics_surface.h"

namespace mosslet::encoders::detail {

/// Raises the surface's own "not initialised" failure when it is closed, as
/// any pixel read would.
inline void RequireOpenSurface(const platform::GraphicsSurface& surface) { surface.RequireOpen(); }

/// An inclusive range cut to [0, limit - 1]; empty when first > last.
struct ClippedRange {
  int first = 0;
  int last = -1;
  [[nodiscard]] bool Empty() const { return first > last; }
};

inline ClippedRange ClipRange(std::uint16_t first, std::uint16_t last, int limit) {
  ClippedRange range{first, std::min<int>(last, limit - 1)};
  return range;
}

/// Bit i set when row[at + i] is `colour`, for the 64 pixels from `at`.
inline std::uint64_t ColourMask64(const std::uint8_t* row, int at, std::uint8_t colour) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(colour));
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at + 16 * part));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
    mask |= static_cast<std::uint64_t>(bits) << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(row[at + i] == colour) << i;
#endif
  return mask;
}

/// Bit i set when row[from + i] is `colour`, for the up to 64 pixels from
/// `from` that lie before `end`. Never reads outside row[0..end-1].
inline std::uint64_t ColourMask(const std::uint8_t* row, int from, int end, std::uint8_t colour) {
  if (end - from >= 64) return ColourMask64(row, from, colour);
  // Fewer than 64 left: the row's last 64 pixels, shifted down to `from`.
  if (end >= 64) return ColourMask64(row, end - 64, colour) >> (from - (end - 64));
  std::uint64_t mask = 0;
  for (int i = 0; from + i < end; ++i) {
    mask |= static_cast<std::uint64_t>(row[from + i] == colour) << i;
  }
  return mask;
}

/// Bit i set when row[at + i] differs from row[at + i + 1], for 64 pixels.
inline std::uint64_t ChangeMask64(const std::uint8_t* row, int at) {
  std::uint64_t same = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const std::uint8_t* bytes = row + at + 16 * part;
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next)));
    same |= static_cast<std::uint64_t>(bits) << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i)
    same |= static_cast<std::uint64_t>(row[at + i] == row[at + i + 1]) << i;
#endif
  return ~same;
}

/// Bit i set when pixel from + i is the last of its run: the row's last pixel
/// or one whose right neighbour differs. Up to 64 pixels before `width`; never
/// reads outside row[0..width-1].
inline std::uint64_t RunEndMask(const std::uint8_t* row, int from, int width) {
  if (width - from > 64) return ChangeMask64(row, from);
  const int left = width - from;  // 1 to 64 pixels, the row's last among them
  const std::uint64_t last = std::uint64_t{1} << (left - 1);
  if (left == 1) return last;
  if (width >= 65) {
    // The changes of the row's last 65 pixels, shifted down to `from`.
    const int at = width - 65;
    return (ChangeMask64(row, at) >> (from - at)) | last;
  }
  std::uint64_t ends = last;
  for (int i = 0; i + 1 < left; ++i) {
    ends |= static_cast<std::uint64_t>(row[from + i] != row[from + i + 1]) << i;
  }
  return ends;
}

}  // namespace mosslet::encoders::detail
