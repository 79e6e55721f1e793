// Memory that runs out is named as such: a picture within the decoders'
// bounds (8192 x 4096, 2^25 pixels exactly) run with too little address space
// for it fails with "out of memory", not as corrupt or as too many pixels.

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

struct MemoryCase {
  const char* name;
  const char* picture;
};

class RunOutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(RunOutOfMemory, SaysThatMemoryRanOut) {
#if MOSSLET_HOSTILE_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit";
#else
  const std::string folder = MakeScratchFolder();
  const std::string output = folder + "/out.rip";
  ChildLimits limits;
  limits.addressSpaceBytes = std::size_t{64} << 20;
  const ChildResult run =
      RunChild(MossletPath(),
               {std::string(MOSSLET_HOSTILE_PICTURES) + "/" + GetParam().picture, output}, limits);
  RemoveTree(folder);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_EQ(run.output, "Error reading file\n");
  EXPECT_NE(run.errors.find("out of memory"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("2^25"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("corrupt"), std::string::npos) << run.errors;
#endif
}

INSTANTIATE_TEST_SUITE_P(Pictures, RunOutOfMemory,
                         ::testing::Values(MemoryCase{"webp_canvas", "webp-canvas-8192x4096.webp"}),
                         [](const ::testing::TestParamInfo<MemoryCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace mosslet::hostile
