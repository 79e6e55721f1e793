// The real program's files replayed after another scene. A terminal keeps
// the line style across "|*", so a file must repaint the same pixels after a
// scene that left thick or dotted lines as on a fresh screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "roundtrip_support.h"
#include "support/run_program.h"
#include "terminal_model.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

int RunMosslet(const std::vector<std::string>& args) {
  return RunProgram(MOSSLET_EXE, args).exitCode;
}

struct SceneCase {
  const char* name;
  std::string_view scene;  // what an earlier scene left: its line style
  const char* scanSwitch;
};

class AfterAScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(AfterAScene, RepaintsWhatAFreshScreenShows) {
  const SceneCase& c = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const fs::path output = dir.Path() / "out.rip";
  const std::string input = std::string(MOSSLET_TEST_DATA_DIR) + "/fixtures/bmp4-noise-101x77.bmp";
  ASSERT_EQ(RunMosslet({input, output.string(), c.scanSwitch}), 0);
  const std::string rip = ReadAll(output);

  TerminalModel fresh(640, 350);
  TerminalModel after(640, 350);
  std::string error;
  ASSERT_TRUE(fresh.Replay(rip, error)) << error;
  ASSERT_TRUE(after.Replay(c.scene, error)) << error;
  ASSERT_TRUE(after.Replay(rip, error)) << error;
  int wrong = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) wrong += fresh.Pixel(x, y) != after.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(wrong, 0) << "pixels that differ from a fresh screen's";
}

constexpr std::string_view kThick = "!|=00000003\r\n";
constexpr std::string_view kDotted = "!|=040XPM01\r\n";  // user pattern 0xAAAA

INSTANTIATE_TEST_SUITE_P(
    Table, AfterAScene,
    ::testing::Values(SceneCase{"ThickS1", kThick, "/S1"}, SceneCase{"ThickS2", kThick, "/S2"},
                      SceneCase{"ThickS3", kThick, "/S3"}, SceneCase{"ThickS4", kThick, "/S4"},
                      SceneCase{"DottedS2", kDotted, "/S2"}, SceneCase{"DottedS3", kDotted, "/S3"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mosslet::testing
