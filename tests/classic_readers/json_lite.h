#pragma once
// A small JSON reader for the test pictures' manifest: objects, arrays,
// strings, numbers, true, false and null. Throws std::runtime_error on text
// that is not JSON.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mosslet::imaging::testing {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  [[nodiscard]] bool Has(const std::string& key) const { return members.count(key) != 0; }
  /// The member `key`; a null value when there is none.
  [[nodiscard]] const JsonValue& operator[](const std::string& key) const;
};

[[nodiscard]] JsonValue ParseJson(const std::string& text);

}  // namespace mosslet::imaging::testing
