#pragma once
// The one way command texts leave an encoder.

#include <string_view>

namespace mosslet::encoders {

/// Where an encoder's command texts go (the run adapts its SaveObject to this).
/// Each call hands over one whole command text; the view is valid only during
/// the call, so a sink that keeps the text must copy it.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual void WriteText(std::string_view text) = 0;
};

}  // namespace mosslet::encoders
