// Every saved fuzz finding, and every seed, fed to the entry its fuzzer
// uses, built with the normal compiler. An entry aborts on a broken promise,
// so each file is a test of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "run_checks.h"

namespace mosslet::hostile {
namespace {

struct FuzzFile {
  std::string entry;  ///< the fuzz target's name
  std::string kind;   ///< "finding" or "seed"
  std::string path;
};

// Cases show by name in test reports.
void PrintTo(const FuzzFile& c, std::ostream* os) { *os << c.path; }

std::vector<FuzzFile> AllFiles() {
  std::vector<FuzzFile> files;
  for (const fuzz::FuzzEntry& entry : fuzz::kFuzzEntries) {
    const std::string name(entry.name);
    for (const auto& [kind, base] :
         {std::pair<std::string, std::string>{"finding", MOSSLET_FUZZ_REGRESSIONS},
          std::pair<std::string, std::string>{"seed", MOSSLET_FUZZ_CORPUS}}) {
      const std::string folder = base + "/" + name;
      for (const std::string& file : FolderEntries(folder)) {
        if (file == "README.md") continue;
        files.push_back({name, kind, folder + "/" + file});
      }
    }
  }
  return files;
}

std::string TestName(const FuzzFile& file) {
  std::string name =
      file.entry + "_" + file.kind + "_" + file.path.substr(file.path.rfind('/') + 1);
  for (char& c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) c = '_';
  }
  return name;
}

class FuzzRegressionTest : public ::testing::TestWithParam<FuzzFile> {};

TEST_P(FuzzRegressionTest, EntryKeepsItsPromises) {
  const FuzzFile& file = GetParam();
  const auto bytes = ReadBytes(file.path);
  ASSERT_TRUE(bytes.has_value()) << file.path;
  fuzz::FuzzEntryFunction run = nullptr;
  for (const fuzz::FuzzEntry& entry : fuzz::kFuzzEntries) {
    if (entry.name == file.entry) run = entry.run;
  }
  ASSERT_NE(run, nullptr);

  // The conversion run prints its notice; keep the test's own output readable.
  std::fflush(stdout);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDOUT_FILENO);
  const int result = run(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  std::fflush(stdout);
  ::dup2(savedOut, STDOUT_FILENO);
  ::close(savedOut);
  ::close(devNull);
  EXPECT_EQ(result, 0);
}

// A folder under a misspelt name would never be replayed.
TEST(FuzzRegressionFolders, EachNamesAFuzzTarget) {
  for (const std::string& folder : FolderEntries(MOSSLET_FUZZ_REGRESSIONS)) {
    if (folder == "README.md") continue;
    bool known = false;
    for (const fuzz::FuzzEntry& entry : fuzz::kFuzzEntries) known = known || entry.name == folder;
    EXPECT_TRUE(known) << folder << " is not the name of a fuzz target";
  }
  for (const std::string& folder : FolderEntries(MOSSLET_FUZZ_CORPUS)) {
    bool known = false;
    for (const fuzz::FuzzEntry& entry : fuzz::kFuzzEntries) known = known || entry.name == folder;
    EXPECT_TRUE(known) << "fuzz/corpus/" << folder << " is not the name of a fuzz target";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzRegressionTest, ::testing::ValuesIn(AllFiles()),
                         [](const ::testing::TestParamInfo<FuzzFile>& param) {
                           return TestName(param.param);
                         });

}  // namespace
}  // namespace mosslet::hostile
