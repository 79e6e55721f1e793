#pragma once
// Internal: the smallest-file encoder's steps written as command texts, with
// the state commands they need, into a log that is weighed before anything
// goes to the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/command_sink.h"
#include "encoders/scan_encoders.h"
#include "encoders/small/steps.h"
#include "rip/layout_meter.h"

namespace mosslet::encoders::detail {

using rip::detail::LineState;

/// The texts of one candidate file in one block: the scan types' files can
/// hold hundreds of thousands of texts.
class TextLog final : public CommandSink {
 public:
  void WriteText(std::string_view text) override {
    chars_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
  }

  template <class Visit>
  void ForEach(Visit visit) const {
    std::uint32_t start = 0;
    for (const std::uint32_t end : ends_) {
      visit(std::string_view(chars_.data() + start, end - start));
      start = end;
    }
  }

  [[nodiscard]] bool Empty() const { return ends_.empty(); }

  /// False when a line is drawn before any line style is set: an earlier
  /// scene's style (dotted, thick) would spoil it.
  [[nodiscard]] bool SetsLineStyleBeforeLines() const {
    bool styled = false;
    bool safe = true;
    ForEach([&](std::string_view text) {
      if (text.starts_with("|=")) styled = true;
      if (text.starts_with("|L") && !styled) safe = false;
    });
    return safe;
  }
  void Swap(TextLog& other) noexcept {
    chars_.swap(other.chars_);
    ends_.swap(other.ends_);
  }

 private:
  std::string chars_;
  std::vector<std::uint32_t> ends_;
};

/// The bytes the texts take from where the writer stands, with the three
/// "|#" that close the file after them: where the texts end decides whether
/// those still fit on the line.
[[nodiscard]] std::size_t MeasureLog(const TextLog& log, LineState line);

/// Writes the steps with the state commands they need. Nothing is assumed
/// of the state an earlier scene left.
void WriteSteps(const std::vector<Step>& steps, const EncodeJob& job, CommandSink& out);

/// The filled polygon of a trapezoid, its offsets added; its styles are the
/// caller's to set.
void WriteTrapezoid(const Step& trapezoid, CommandSink& out, int xOffset = 0, int yOffset = 0);

}  // namespace mosslet::encoders::detail
