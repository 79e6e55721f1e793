// The layout meter against the SaveObject's real files: whoever weighs texts
// with it must get the bytes the writer writes.

#include "rip/layout_meter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "mosslet/rip/save_object.h"

namespace mosslet::rip {
namespace {

using Texts = std::vector<std::string>;

std::size_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

// Packed texts of the lengths the encoders write, the 20-character user fill
// pattern and the 12-character copy among them.
Texts RandomTexts(std::mt19937& random, int count) {
  const char* const prefixes[] = {"|B", "|X", "|c", "|S", "|=", "|L", "|s", "|1C", "|1P", "|#"};
  const std::size_t digits[] = {8, 4, 2, 4, 8, 8, 18, 9, 7, 0};
  Texts texts;
  for (int i = 0; i < count; ++i) {
    const auto kind = static_cast<std::size_t>(random() % 10);
    std::string text = prefixes[kind];
    for (std::size_t d = 0; d < digits[kind]; ++d) text += static_cast<char>('0' + random() % 10);
    texts.push_back(text);
  }
  return texts;
}

// The meter must agree with the writer byte for byte, from wherever the
// writer stands.
TEST(LayoutMeter, CountsWhatTheWriterWrites) {
  std::string dir = std::string(::testing::TempDir()) + "/small-meter-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/meter.rip";
  const Texts openings[] = {
      {},
      {"|*", "|1K"},
      {"|*", "|1K", "|Q0001020304050K071K1L1M1N1O1P1Q1R"},
  };
  std::mt19937 random(5);
  for (const std::int16_t lineLength :
       std::initializer_list<std::int16_t>{0, 20, 21, 22, 33, 72, 500}) {
    for (const Texts& opening : openings) {
      for (int round = 0; round < 8; ++round) {
        const Texts texts = RandomTexts(random, 1 + static_cast<int>(random() % 60));
        rip::SaveObject file;
        ASSERT_TRUE(file.Create(path, lineLength));
        for (const std::string& text : opening) file.WriteText(text);
        file.Close();
        const std::size_t openingBytes = FileSize(path);

        ASSERT_TRUE(file.Create(path, lineLength));
        for (const std::string& text : opening) file.WriteText(text);
        detail::LayoutMeter meter({file.LineLength(), file.Column()});
        for (const std::string& text : texts) {
          file.WriteText(text);
          meter.Add(text);
        }
        EXPECT_EQ(meter.State().column, file.Column());
        file.Close();
        ASSERT_EQ(openingBytes + meter.Bytes(), FileSize(path))
            << "line length " << lineLength << ", opening of " << opening.size() << ", round "
            << round;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mosslet::rip
