// Pictures refused for the memory they need say which bound they met: a
// picture within the decoders' pixel bound (8192 x 4096, 2^25 pixels exactly)
// run with too little address space fails with "out of memory", and a TIFF
// whose one strip would decode to 242 MB is past the decoder's memory bound;
// neither is called corrupt or more than 2^25 pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

struct MemoryCase {
  const char* name;
  const char* picture;
  std::size_t addressSpaceBytes;  // 0: unlimited
  const char* reason;             // on standard error
};

class MemoryRefusal : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryRefusal, NamesTheBoundItMet) {
  const MemoryCase& c = GetParam();
#if MOSSLET_HOSTILE_SANITIZED
  if (c.addressSpaceBytes != 0) {
    GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit";
  }
#endif
  const std::string folder = MakeScratchFolder();
  ChildLimits limits;
  limits.addressSpaceBytes = c.addressSpaceBytes;
  const ChildResult run = RunChild(
      MossletPath(), {std::string(MOSSLET_HOSTILE_PICTURES) + "/" + c.picture, folder + "/out.rip"},
      limits);
  RemoveTree(folder);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_EQ(run.output, "Error reading file\n");
  EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("2^25"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("corrupt"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MemoryRefusal,
    ::testing::Values(MemoryCase{"webp_canvas_without_memory", "webp-canvas-8192x4096.webp",
                                 std::size_t{64} << 20, "out of memory"},
                      MemoryCase{"tiff_strip_past_the_bound", "tiff-strip-of-242mb.tif", 0,
                                 "more memory than the decoder allows"}),
    [](const ::testing::TestParamInfo<MemoryCase>& param) { return param.param.name; });

// A chunk that claims more bytes than the file holds is refused as cut short
// before anything is taken for it: libpng would clear a buffer of the claimed
// 256 MB for a text chunk first. No address-space limit: that would only make
// the buffer fail, not show what it costs.
TEST(SmallBomb, PngTextChunkPastTheEndTakesNoMemory) {
  const std::string folder = MakeScratchFolder();
  const ChildResult run = RunChild(
      MossletPath(), {std::string(MOSSLET_HOSTILE_PICTURES) + "/png-text-chunk-claiming-256mb.png",
                      folder + "/out.rip"});
  RemoveTree(folder);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_NE(run.errors.find("truncated"), std::string::npos) << run.errors;
  const long limit = MaxRunMemoryKb();
  if (limit != 0) {
    EXPECT_LE(run.maxRssKb, limit);
  }
}

// A cursor whose directory lists one image 200 times, a PNG of 2^25 pixels
// that ends without its end marker after the pixels: each listing would be
// decoded in full before failing. The run gives up after a few.
class ManyListings : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ManyListings, OneBadImageListedOftenFailsWithinTheDeadline) {
  const std::string folder = MakeScratchFolder();
  std::vector<std::string> args = {
      std::string(MOSSLET_HOSTILE_PICTURES) + "/cur-bad-png-listed-200-times.cur",
      folder + "/out.rip"};
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  const ChildResult run = RunChild(MossletPath(), args);
  RemoveTree(folder);
  EXPECT_FALSE(run.timedOut) << Describe(run);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_EQ(run.output, "Error reading file\n");
}

INSTANTIATE_TEST_SUITE_P(Switches, ManyListings,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/MAP"}));

}  // namespace
}  // namespace mosslet::hostile
