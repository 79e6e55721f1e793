// Small pictures cut short at every byte, each cut run through the real
// converter. A cut inside the header can only fail; a longer one may still be
// a valid picture by the reader rules (a 256-colour PCX keeps a "palette" in
// its last 768 bytes, whatever they now hold). Either way the run ends with a
// documented result and a failed run keeps the existing output.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "hostile_pictures.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

struct TruncationCase {
  std::string name;
  std::function<FileBytes()> picture;
  std::string extension;
  bool accepted;              ///< the whole file is a valid picture
  std::size_t mustFailBelow;  ///< every cut shorter than this is rejected
};

// Cases show by name in test reports.
void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.name; }

FileBytes Fixture(const std::string& name) {
  return ReadBytes(std::string(MOSSLET_HOSTILE_PICTURES) + "/" + name).value_or("");
}

std::vector<TruncationCase> Cases() {
  return {
      {"bmp4_1x100", [] { return Fixture("bmp4-1x100.bmp"); }, ".bmp", true, 54},
      {"bmp4_wx_bitmap2", [] { return Fixture("rw-wx-bitmap2.bmp"); }, ".bmp", true, 54},
      {"bmp8_1x1", [] { return Fixture("bmp8-1x1.bmp"); }, ".bmp", true, 54},
      // The colour bitmap ends at byte 638; the mask after it is not read.
      {"ico4_smiley", [] { return Fixture("ico4-stdorder-smiley-im.ico"); }, ".ico", true, 638},
      {"ico4_16x16_rejected", [] { return Fixture("rw-clang-bugcatcher.ico"); }, ".ico", false, 0},
      {"pcx_planar_64x8", [] { return MakePlanarPcx(64, 8); }, ".pcx", true, 128},
      {"pcx_256_16x8", [] { return MakePcx256(16, 8); }, ".pcx", true, 128},
  };
}

class TruncationTest : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncationTest, EveryCutEndsWithADocumentedResult) {
  const TruncationCase& c = GetParam();
  const FileBytes whole = c.picture();
  ASSERT_GT(whole.size(), 0U) << "missing picture for " << c.name;

  // One process per cut, several at a time.
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::vector<std::string> problems;
  const auto work = [&] {
    for (std::size_t length = next++; length <= whole.size(); length = next++) {
      Outcome expected = Outcome::kEither;
      if (length == whole.size())
        expected = c.accepted ? Outcome::kSuccess : Outcome::kReadError;
      else if (!c.accepted || length < c.mustFailBelow)
        expected = Outcome::kReadError;
      const auto problem = CheckHostileRun(whole.substr(0, length), c.extension, expected);
      if (problem) {
        const std::lock_guard<std::mutex> lock(mutex);
        problems.push_back("cut to " + std::to_string(length) + " bytes: " + *problem);
      }
    }
  };
  const unsigned workers = std::max(2U, std::min(16U, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();

  std::sort(problems.begin(), problems.end());
  std::string shown;
  for (std::size_t i = 0; i < problems.size() && i < 5; ++i) shown += "\n  " + problems[i];
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << whole.size() + 1
                                << " cuts went wrong, among them:" << shown;
}

INSTANTIATE_TEST_SUITE_P(SmallPictures, TruncationTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TruncationCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace mosslet::hostile
