#pragma once
// The one way command texts leave an encoder.

#include <string_view>

#include "mosslet/rip/save_object.h"

namespace mosslet::encoders {

/// Where an encoder's command texts go. Each call hands over one whole command
/// text; the view is valid only during the call, so a sink that keeps the
/// text must copy it.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  virtual void WriteText(std::string_view text) = 0;

  /// The RIP file that every text goes to unchanged, if this sink is only
  /// that; the encoders then write into it without a call through the sink.
  [[nodiscard]] rip::SaveObject* DirectFile() const { return directFile_; }

 protected:
  CommandSink() = default;
  explicit CommandSink(rip::SaveObject& directFile) : directFile_(&directFile) {}
  CommandSink(const CommandSink&) = default;
  CommandSink& operator=(const CommandSink&) = default;

 private:
  rip::SaveObject* directFile_ = nullptr;
};

/// Writes every text to one RIP file.
class SaveObjectSink final : public CommandSink {
 public:
  explicit SaveObjectSink(rip::SaveObject& saveObject) : CommandSink(saveObject) {}
  void WriteText(std::string_view text) override { DirectFile()->WriteText(text); }
};

}  // namespace mosslet::encoders
