// "/MAP" and the choice of reader as a user meets them: variants the classic
// readers refuse, the hint that names the switch, names in folders, and the
// JPEG that lacks its end marker.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/messages.h"
#include "support/run_program.h"

namespace mosslet::testing {
namespace {

namespace fs = std::filesystem;

const std::string kMosslet = MOSSLET_EXE;
const std::string kHint = "add /MAP to convert it";

std::string Formats(const std::string& name) {
  return std::string(MOSSLET_TEST_DATA_DIR) + "/formats/" + name;
}

class MapCli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Copy(const std::string& source, const std::string& name) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    fs::copy_file(source, Path(name), fs::copy_options::overwrite_existing);
    return Path(name);
  }
  ProgramResult Run(const std::string& input, const std::vector<std::string>& switches) {
    std::vector<std::string> args = {input, Path("out.rip")};
    args.insert(args.end(), switches.begin(), switches.end());
    return RunProgram(kMosslet, args);
  }
  std::string dir_;
};

// Pictures the classic readers refuse and "/MAP" converts.
class RefusedVariants : public MapCli, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedVariants, FailWithTheHintAndConvertWithMap) {
  const std::string input = Copy(Formats(GetParam()), GetParam());
  const ProgramResult refused = Run(input, {"/PAL"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.output, std::string(driver::kErrorReadingFile) + "\n");
  // One line: the reason naming the picture, then the hint.
  EXPECT_EQ(refused.errors.rfind("mosslet: " + input + ": ", 0), 0u) << refused.errors;
  EXPECT_TRUE(refused.errors.ends_with("; " + kHint + "\n")) << refused.errors;
  EXPECT_EQ(refused.errors.find('\n'), refused.errors.size() - 1) << refused.errors;
  EXPECT_FALSE(FileExists(Path("out.rip")));

  for (const char* map : {"/MAP", "/map"}) {
    const ProgramResult converted = Run(input, {"/PAL", map});
    EXPECT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
    EXPECT_EQ(converted.output, driver::kNoticeText);
    EXPECT_EQ(converted.errors.find(kHint), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Path("out.rip")).rfind("!|*|1K|Q", 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedVariants,
                         ::testing::Values("bmp1-24x16.bmp", "bmp24-24x16.bmp",
                                           "bmp8-rle-24x16.bmp", "bmp24-os2-24x16.bmp",
                                           "pcx1-24x16.pcx", "pcx24-24x16.pcx", "ico-png-pil.ico",
                                           "ico32-alpha-im.ico", "cur32-alpha.cur"));

TEST_F(MapCli, NoHintWhenMapCannotReadItEither) {
  std::string bytes = ReadFileBytes(Formats("bmp24-24x16.bmp"));
  bytes.resize(200);  // the rows cut off
  WriteFileBytes(Path("cut.bmp"), bytes);
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, std::vector<std::string>{"/MAP"}}) {
    const ProgramResult r = Run(Path("cut.bmp"), switches);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, std::string(driver::kErrorReadingFile) + "\n");
    EXPECT_EQ(r.errors.find(kHint), std::string::npos) << r.errors;
  }
}

// A 256-colour PCX of white with a few specks: the classic rule shows each
// value's low four bits in the first 16 palette colours; "/MAP" its true colours.
TEST_F(MapCli, WholePaletteWithMap) {
  const std::string input = Copy(Formats("pcx8-white-24x16.pcx"), "white.pcx");
  ASSERT_EQ(Run(input, {}).exitCode, 0);
  const std::string classic = ReadFileBytes(Path("out.rip"));
  ASSERT_EQ(Run(input, {"/MAP"}).exitCode, 0);
  const std::string mapped = ReadFileBytes(Path("out.rip"));
  // Scan type 1 starts with the background bar in the most frequent colour:
  // white (15) with "/MAP".
  EXPECT_EQ(mapped.rfind("!|*|1K|S010F|B", 0), 0u) << mapped.substr(0, 40);
  EXPECT_NE(classic.rfind("!|*|1K|S010F|B", 0), 0u) << classic.substr(0, 40);
}

TEST_F(MapCli, ReaderChosenByTheFileNameNotItsFolders) {
  // A PNG in ~/.icons/ is a PNG; a PCX in a folder named like a BMP is a PCX.
  const std::string png = Copy(Formats("scene3-24x16.png"), "home/.icons/logo.png");
  const ProgramResult icons = Run(png, {});
  EXPECT_EQ(icons.exitCode, 0) << icons.output << icons.errors;
  const std::string pcx =
      Copy(std::string(MOSSLET_TEST_DATA_DIR) + "/fixtures/pcx16k-rose-101x66.pcx",
           "old.bmp.d/rose.pcx");
  const ProgramResult folder = Run(pcx, {});
  EXPECT_EQ(folder.exitCode, 0) << folder.output << folder.errors;
  // The name's own extensions keep their order: PIC.BMP.PCX is read as BMP.
  const std::string both = Copy(Formats("bmp4-24x16.bmp"), "pics.pcx/PIC.BMP.PCX");
  EXPECT_EQ(Run(both, {}).exitCode, 0);
}

TEST_F(MapCli, JpegWithoutEndMarkerConvertsWithAWarning) {
  const std::string input = Copy(Formats("no-end-marker-24x16.jpg"), "camera.jpg");
  const ProgramResult r = Run(input, {"/PAL"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.errors;
  EXPECT_EQ(r.output, driver::kNoticeText);
  EXPECT_NE(r.errors.find("end marker"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace mosslet::testing
