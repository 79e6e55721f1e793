// The smallest-file encoder's search: the picture's layers in the orders
// worth trying, with tiles, repeated cells or shifted pastes where those
// pay, each cover written, weighed and replayed on a canvas of its own; the
// smallest that repaints the picture exactly is kept, or the smallest of the
// four scan types where that is smaller.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoders/encoder_output.h"
#include "encoders/run_encoder.h"
#include "encoders/small/layer_cover.h"
#include "encoders/small/layer_order.h"
#include "encoders/small/matches.h"
#include "encoders/small/shapes.h"
#include "encoders/small/shifts.h"
#include "encoders/small/smallest.h"
#include "encoders/small/step_canvas.h"
#include "encoders/small/step_writer.h"
#include "encoders/small/steps.h"
#include "encoders/small/tiles.h"

namespace mosslet::encoders {

namespace detail {

namespace {

Picture ReadPicture(const EncodeJob& job, const Extent& extent) {
  Picture picture{extent.width, extent.height, {}};
  picture.pixels.resize(static_cast<std::size_t>(extent.width) *
                        static_cast<std::size_t>(extent.height));
  for (int y = 0; y < extent.height; ++y) {
    const std::uint8_t* row = job.surface.Row(y);
    for (int x = 0; x < extent.width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(extent.width) +
                     static_cast<std::size_t>(x)] = row[x] & (kSmallColours - 1);
    }
  }
  return picture;
}

/// A cover's texts and the steps they draw.
/// A cover's texts and the steps they draw, and the layer order and cover
/// of the layers alone that did best.
struct Cover {
  TextLog texts;
  std::vector<Step> steps;
  std::vector<std::uint8_t> order;
  bool thorough = false;
  Pairing pairing;
};

/// Writes `steps` and keeps the file as the best when it is smaller than the
/// best so far and repaints the picture.
bool KeepIfSmaller(const Picture& picture, const std::vector<Step>& steps, const EncodeJob& job,
                   LineState line, std::size_t& bestBytes, Cover& best) {
  TextLog texts;
  WriteSteps(steps, job, texts);
  const std::size_t bytes = MeasureLog(texts, line);
  if (bytes >= bestBytes || !Repaints(picture, steps)) return false;
  bestBytes = bytes;
  best.texts.Swap(texts);
  best.steps = steps;
  return true;
}

/// Pastes of blocks the picture repeats at other offsets (the edges of
/// cartoon shapes), after a cover of what they leave, in the layer order
/// that did best without them; kept where the file gets smaller. Two plans
/// are tried, of two thresholds of what a paste must save and two ways to
/// grow one.
/// Only for a cover of few commands: where there are many, blocks rarely
/// repeat.
void TryShiftedPastes(const Picture& picture, const EncodeJob& job, LineState line, int screenRight,
                      int screenBottom, const std::vector<std::uint8_t>& order, bool thoroughCover,
                      Pairing pairing, std::size_t& bestBytes, Cover& best) {
  if (bestBytes > kMostBytesToSearch) return;
  ShiftedRepeats repeats(picture, screenRight, screenBottom);
  for (const auto& [corners, sideBySide] : {std::pair{12, false}, std::pair{16, true}}) {
    Picture working;
    const std::vector<Step> pastes = repeats.Plan(corners, sideBySide, working);
    if (pastes.empty()) continue;
    std::vector<Step> steps = CoverInLayers(working, order, thoroughCover, pairing);
    steps.insert(steps.end(), pastes.begin(), pastes.end());
    KeepIfSmaller(picture, steps, job, line, bestBytes, best);
  }
}

bool OffsetsFit(const EncodeJob& job, const Extent& extent) {
  return job.xOffset >= 0 && job.yOffset >= 0 &&
         extent.width - 1 + job.xOffset <= kLargestCoordinate &&
         extent.height - 1 + job.yOffset <= kLargestCoordinate;
}

/// The cover, the smallest of the layer orders tried; empty when the offsets
/// do not fit two-digit fields or a cover failed its replay.
Cover CoverWith(const EncodeJob& job, const Extent& extent, LineState line, bool thorough) {
  Cover best;
  if (!OffsetsFit(job, extent)) return best;
  const Picture picture = ReadPicture(job, extent);
  // Copies and pastes stay inside the screen as the coordinates are written.
  const int screenRight = job.surface.Width() - 1 - job.xOffset;
  const int screenBottom = job.surface.Height() - 1 - job.yOffset;
  const std::vector<std::vector<std::uint8_t>> orders = LayerOrders(picture);
  std::size_t bestBytes = std::numeric_limits<std::size_t>::max();
  // Block sizes for text cells (8 x 8 and pairs of them) and for ordered
  // dither (4 x 4 cells, pairs, and squares of them); where those save a
  // good part of the file, also blocks up to 256 x 128 built from them, for
  // patterns of a longer period. The layer order that does best without
  // tiles is kept for the tiled covers.
  const std::vector<std::vector<TileSize>> tilePlans = {
      {},
      {{16, 8}, {8, 8}},
      {{8, 8}, {8, 4}, {4, 4}},
      {{16, 8}, {8, 4}, {4, 4}},
      {{32, 16}, {16, 8}, {8, 8}},
      {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}},
      {{128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}},
      {{256, 128}, {128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 4}}};
  constexpr std::size_t kFirstPlansTried = 4;
  constexpr std::size_t kFirstDoubling = 5;
  std::size_t untiledBytes = 0;
  std::size_t bytesBefore = 0;
  std::vector<std::uint8_t> bestOrder;
  bool bestThorough = false;
  Pairing bestPairing;
  // Blocks that would paste less than a fiftieth of the picture are not worth
  // a cover; where few cells repeat, no plan of blocks can paste more.
  const bool cellsRepeat =
      50 * RepeatedCellPixels(picture, screenRight, screenBottom) >= picture.pixels.size();
  for (std::size_t plan = 0; plan < tilePlans.size(); ++plan) {
    const std::vector<TileSize>& sizes = tilePlans[plan];
    if (!sizes.empty() && !cellsRepeat) break;
    // The larger blocks only where the smaller ones saved a quarter.
    if (plan >= kFirstPlansTried && 4 * bestBytes > 3 * untiledBytes) break;
    // Each doubling goes on only from one that made the file smaller.
    if (plan > kFirstDoubling && bestBytes >= bytesBefore) break;
    bytesBefore = bestBytes;
    Picture working;
    std::vector<Step> tiles;
    if (sizes.empty()) {
      working = picture;
    } else {
      tiles = PlanTiles(picture, sizes, screenRight, screenBottom, working);
      if (tiles.empty() || !PastedEnough(working)) continue;
    }
    for (const std::vector<std::uint8_t>& order : orders) {
      // The tiled covers keep the order and orientations that did best
      // without tiles.
      if (!sizes.empty() && order != bestOrder) continue;
      for (const bool thoroughCover : {false, true}) {
        if (thoroughCover && !thorough) continue;
        if (!sizes.empty() && thoroughCover != bestThorough) continue;
        std::vector<Step> steps = CoverInLayers(working, order, thoroughCover, bestPairing);
        steps.insert(steps.end(), tiles.begin(), tiles.end());
        if (KeepIfSmaller(picture, steps, job, line, bestBytes, best)) {
          if (sizes.empty()) {
            bestOrder = order;
            bestThorough = thoroughCover;
          }
        }
      }
    }
    if (sizes.empty() && !bestOrder.empty()) {
      ImproveOrder(picture, thorough, bestThorough, bestBytes, bestOrder,
                   [&](const std::vector<Step>& steps) {
                     return KeepIfSmaller(picture, steps, job, line, bestBytes, best);
                   });
      // Then lower bars for the lines of single pixels.
      for (const Pairing pairing : {Pairing{8, 4}, Pairing{10, 2}, Pairing{8, 2}}) {
        if (!thorough) break;
        if (KeepIfSmaller(picture, CoverInLayers(picture, bestOrder, bestThorough, pairing), job,
                          line, bestBytes, best)) {
          bestPairing = pairing;
        }
      }
    }
    if (sizes.empty()) untiledBytes = bestBytes;
  }
  // Where blocks paid, rectangles of repeated cells copied from anywhere
  // already right.
  if (!bestOrder.empty() && bestBytes < untiledBytes) {
    Picture working;
    std::vector<Step> copies = PlanMatches(picture, screenRight, screenBottom, working);
    if (!copies.empty() && PastedEnough(working)) {
      std::vector<Step> steps = CoverInLayers(working, bestOrder, bestThorough, bestPairing);
      steps.insert(steps.end(), copies.begin(), copies.end());
      KeepIfSmaller(picture, steps, job, line, bestBytes, best);
    }
  }
  // Pictures of repeated cells have had their pastes.
  if (!bestOrder.empty() && bestBytes == untiledBytes) {
    TryShiftedPastes(picture, job, line, screenRight, screenBottom, bestOrder, bestThorough,
                     bestPairing, bestBytes, best);
  }
  best.order = bestOrder;
  best.thorough = bestThorough;
  best.pairing = bestPairing;
  return best;
}

/// The smaller of the plain search and, for a picture of at most 2^17
/// pixels (a 640 x 480 screen holds 2.3 times that), a thorough one, which
/// also covers each layer in all its orientations and searches its layer
/// order whatever its file's size. Each search's later stages follow from
/// its first covers, so the thorough one is not always the smaller.
Cover CoverOf(const EncodeJob& job, const Extent& extent, LineState line) {
  constexpr std::size_t kThoroughPixels = std::size_t{1} << 17;
  Cover best = CoverWith(job, extent, line, false);
  const auto pixels =
      static_cast<std::size_t>(extent.width) * static_cast<std::size_t>(extent.height);
  if (best.texts.Empty() || pixels > kThoroughPixels) return best;
  Cover thorough = CoverWith(job, extent, line, true);
  if (!thorough.texts.Empty() && MeasureLog(thorough.texts, line) < MeasureLog(best.texts, line)) {
    std::swap(best, thorough);
  }
  return best;
}

/// The cover with RIPterm 1.54's shapes where they make it smaller than
/// `bestBytes` and it replays exactly in rip2png; empty otherwise. A cover
/// of many commands (noise, diffusion) has few straight edges to give, so
/// only its single pixels are joined into lines.
TextLog WithShapes(const EncodeJob& job, const Extent& extent, LineState line, const Cover& cover,
                   std::size_t bestBytes) {
  TextLog best;
  if (cover.steps.empty() || cover.order.empty()) return best;
  const Picture picture = ReadPicture(job, extent);
  const int screenRight = job.surface.Width() - 1 - job.xOffset;
  const int screenBottom = job.surface.Height() - 1 - job.yOffset;
  std::vector<std::vector<Step>> candidates;
  if (bestBytes > kMostBytesToSearch) {
    candidates.push_back(DrawPixelsAsLines(cover.steps, screenRight, screenBottom));
  } else {
    // The best cover, and the cover of its layers alone, whose bars the
    // pastes have not taken.
    for (const std::vector<Step>& steps :
         {cover.steps, CoverInLayers(picture, cover.order, cover.thorough, cover.pairing)}) {
      candidates.push_back(
          DrawPixelsAsLines(DrawStacksAsTrapezoids(picture, steps), screenRight, screenBottom));
      // And with ovals, where a part of a layer is one.
      const std::vector<Step> ovals = DrawPartsAsOvals(picture, steps);
      if (std::any_of(ovals.begin(), ovals.end(),
                      [](const Step& step) { return step.kind == Step::Kind::kOval; })) {
        candidates.push_back(
            DrawPixelsAsLines(DrawStacksAsTrapezoids(picture, ovals), screenRight, screenBottom));
      }
    }
  }
  for (const std::vector<Step>& steps : candidates) {
    TextLog texts;
    WriteSteps(steps, job, texts);
    const std::size_t bytes = MeasureLog(texts, line);
    if (bytes >= bestBytes || !ReplaysExactly(texts, job, picture)) continue;
    bestBytes = bytes;
    best.Swap(texts);
  }
  return best;
}

}  // namespace

}  // namespace detail

void ScanSmallest(EncodeJob& job, rip::detail::LineState line, Terminals terminals) {
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return;

  // The four scan types, each on a copy of the surface, since they paint it;
  // one that draws lines gets the opening that sets their style, as its own
  // file has it.
  detail::TextLog best;
  std::size_t bestBytes = std::numeric_limits<std::size_t>::max();
  for (const ScanType scanType : {ScanType::kRectangles, ScanType::kRowLines,
                                  ScanType::kBackgroundLines, ScanType::kQuadrants}) {
    platform::GraphicsSurface copy = job.surface;
    detail::TextLog texts;
    EncodeJob scanJob{copy, job.width, job.height, job.xOffset, job.yOffset, texts, job.counts};
    RunEncoder(scanType, scanJob);
    if (!texts.SetsLineStyleBeforeLines()) {
      detail::TextLog opened;
      WriteEncoderOpening(scanType, opened);
      texts.ForEach([&](std::string_view text) { opened.WriteText(text); });
      texts.Swap(opened);
      if (!texts.SetsLineStyleBeforeLines()) continue;
    }
    const std::size_t bytes = detail::MeasureLog(texts, line);
    if (bytes < bestBytes) {
      bestBytes = bytes;
      best.Swap(texts);
    }
  }

  detail::Cover cover = detail::CoverOf(job, extent, line);
  if (!cover.texts.Empty() &&
      (best.Empty() || detail::MeasureLog(cover.texts, line) <= bestBytes)) {
    bestBytes = detail::MeasureLog(cover.texts, line);
    best.Swap(cover.texts);
  }
  if (terminals == Terminals::kRipterm) {
    detail::TextLog shapes = detail::WithShapes(job, extent, line, cover, bestBytes);
    if (!shapes.Empty()) best.Swap(shapes);
  }

  best.ForEach([&](std::string_view text) { job.sink.WriteText(text); });
}

void ScanSmallest(EncodeJob& job, Terminals terminals) {
  rip::detail::LineState line;
  if (const rip::SaveObject* file = job.sink.DirectFile()) {
    line = {file->LineLength(), file->Column()};
  }
  ScanSmallest(job, line, terminals);
}

std::vector<std::string> detail::SmallestCoverTexts(const EncodeJob& job) {
  std::vector<std::string> texts;
  const detail::Extent extent = detail::UsableExtent(job);
  if (extent.Empty()) return texts;
  detail::CoverOf(job, extent, detail::LineState{}).texts.ForEach([&](std::string_view text) {
    texts.emplace_back(text);
  });
  return texts;
}

}  // namespace mosslet::encoders
