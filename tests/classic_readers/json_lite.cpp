/*
 * Reads a JSON text into a tree of JsonValue objects in a single pass by recursive descent.
 * ParseJson hands the text to a Parser, which picks the kind of value from its first character and
 * calls itself for nested members and items. The functions share one read position that only moves
 * forward. A syntax error throws std::runtime_error, so callers get a complete tree or none.
 */
#include "classic_readers/json_lite.h"

#include <cstdlib>
#include <stdexcept>

namespace mosslet::imaging::testing {

// A lacking key gives a shared null value instead of an error, so lookups can be chained without
// tests, but a misspelt key goes unnoticed. A found member is returned by reference and lives only
// as long as this value.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  static const JsonValue kNull;
  const auto it = members.find(key);
  return it == members.end() ? kNull : it->second;
}

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  JsonValue WholeText() {
    JsonValue value = Value();
    SkipBlanks();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  // After Next has taken the wrong character, the offset reported is the one following it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }

  char Next() {
    if (at_ >= text_.size()) Fail("unexpected end");
    return text_[at_++];
  }

  // Checks only the letters of the word; in "truex" the x is caught afterwards, as a bad separator
  // or as text after the value.
  void Expect(const char* word) {
    for (const char* p = word; *p != '\0'; ++p) {
      if (Next() != *p) Fail(std::string("expected ") + word);
    }
  }

  JsonValue Value() {
    SkipBlanks();
    if (at_ >= text_.size()) Fail("unexpected end");
    JsonValue value;
    const char c = text_[at_];
    if (c == '{') {
      value.kind = JsonValue::Kind::kObject;
      ++at_;
      SkipBlanks();
      // The empty object needs its own test, because the loop demands a name on each pass. That
      // also makes a comma before the closing brace an error.
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return value;
      }
      for (;;) {
        SkipBlanks();
        if (Next() != '"') Fail("expected a member name");
        std::string key = StringBody();
        SkipBlanks();
        if (Next() != ':') Fail("expected ':'");
        // If a name occurs twice, the later value replaces the earlier one.
        value.members[key] = Value();
        SkipBlanks();
        const char sep = Next();
        if (sep == '}') return value;
        if (sep != ',') Fail("expected ',' or '}'");
      }
    }
    if (c == '[') {
      value.kind = JsonValue::Kind::kArray;
      ++at_;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return value;
      }
      for (;;) {
        // In "[1,]" the bracket after the comma arrives here as a value and is refused.
        value.items.push_back(Value());
        SkipBlanks();
        const char sep = Next();
        if (sep == ']') return value;
        if (sep != ',') Fail("expected ',' or ']'");
      }
    }
    if (c == '"') {
      ++at_;
      value.kind = JsonValue::Kind::kString;
      value.text = StringBody();
      return value;
    }
    if (c == 't') {
      Expect("true");
      value.kind = JsonValue::Kind::kBool;
      value.boolean = true;
      return value;
    }
    if (c == 'f') {
      Expect("false");
      value.kind = JsonValue::Kind::kBool;
      return value;
    }
    if (c == 'n') {
      Expect("null");
      return value;
    }
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    value.number = std::strtod(start, &end);
    // Characters that begin no known value also end up here: strtod then consumes nothing and
    // leaves end at start.
    if (end == start) Fail("expected a value");
    at_ += static_cast<std::size_t>(end - start);
    value.kind = JsonValue::Kind::kNumber;
    return value;
  }

  // After the opening quote; returns the text up to the closing one.
  std::string StringBody() {
    std::string out;
    for (;;) {
      const char c = Next();
      if (c == '"') return out;
      // Other bytes are copied unchanged, so UTF-8 text passes through as it is.
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      const char e = Next();
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = Next();
            // Each digit adds four bits: 0041 gives 4 * 16 + 1 = 65, the letter A.
            code <<= 4;
            if (h >= '0' && h <= '9')
              code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
              code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              code |= static_cast<unsigned>(h - 'A' + 10);
            else
              Fail("bad \\u escape");
          }
          // UTF-8 of a code unit of the basic plane; the manifest is ASCII.
          if (code < 0x80) {
            out.push_back(static_cast<char>(code));
          } else if (code < 0x800) {
            // For 00E9, the top bits 3 give C3 and the low six bits 29h give A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          } else {
            // For 20AC the three parts 2, 2 and 2Ch give E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          }
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  // Refers to the caller's text, which must outlive the parser; ParseJson meets this by using the
  // parser within one expression.
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

JsonValue ParseJson(const std::string& text) { return Parser(text).WholeText(); }

}  // namespace mosslet::imaging::testing
