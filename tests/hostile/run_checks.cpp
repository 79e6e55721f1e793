/*
 * Runs the converter on one picture in a scratch folder and turns each broken promise into text
 * for the test to print. CheckHostileRun leads: it writes the input and an old output, starts the
 * child under ConverterLimits, collects what is left in the folder, removes it and only then
 * judges the run. The file helpers report failure through empty results, not exceptions. The
 * memory limits depend on whether the build is sanitized.
 */
#include "run_checks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "replay/rip_reader.h"

namespace mosslet::hostile {

namespace {

constexpr std::string_view kErrorReadingFile = "Error reading file\n";

}  // namespace

bool IsWholeRipFile(std::string_view file) {
  if (file.substr(0, 1) != "!") return false;
  replay::RipScript script;
  if (!replay::SplitCommands(file, script).Ok()) return false;
  const auto& commands = script.commands;
  if (commands.size() < 5 || commands[0].text != "|*" || commands[1].text != "|1K") return false;
  // The check for five commands above keeps size() - 3 from wrapping round and the three closing
  // commands apart from the two opening ones.
  for (std::size_t i = commands.size() - 3; i < commands.size(); ++i) {
    if (commands[i].text != "|#") return false;
  }
  return true;
}

std::string MossletPath() { return MOSSLET_EXE; }

ChildLimits ConverterLimits() {
  ChildLimits limits;
#if !MOSSLET_HOSTILE_SANITIZED
  // 256 MiB. Left out in sanitized builds, because a sanitizer such as AddressSanitizer reserves
  // far more address space than that.
  limits.addressSpaceBytes = std::size_t{256} * 1024 * 1024;
#endif
  return limits;
}

long MaxRunMemoryKb() {
#if MOSSLET_HOSTILE_SANITIZED
  // 0 tells CheckHostileRun to skip the memory check.
  return 0;
#else
  // The program itself, its libraries, the 640 x 480 surface and the reader's
  // row buffers: a few megabytes. A reader that sizes a buffer from an
  // unchecked field goes far past this.
  return 16 * 1024;
#endif
}

std::string MakeScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/mosslet-hostile-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened looks the same as an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // readdir gives no fixed order; CheckHostileRun compares the list with a sorted one.
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& folder) {
  // MakeScratchFolder returns an empty name on failure, and there is then nothing to remove.
  if (folder.empty()) return;
  for (const std::string& name : FolderEntries(folder)) {
    const std::string path = folder + "/" + name;
    struct stat info {};
    // lstat does not follow links, so a link to a folder is unlinked and the contents of its
    // target stay.
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      RemoveTree(path);
    } else {
      ::unlink(path.c_str());
    }
  }
  ::rmdir(folder.c_str());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads the raw bytes, white space included. An empty file gives an empty string, while nullopt
  // means that it could not be opened.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> CheckHostileRun(const FileBytes& picture, std::string_view extension,
                                           Outcome expected,
                                           const std::vector<std::string>& switches) {
  const std::string folder = MakeScratchFolder();
  if (folder.empty()) return "cannot make a scratch folder";
  const std::string input = folder + "/picture" + std::string(extension);
  const std::string output = folder + "/out.rip";
  WriteBytes(input, picture);
  WriteBytes(output, kOldOutput);

  std::vector<std::string> args{input, output};
  args.insert(args.end(), switches.begin(), switches.end());
  const ChildResult run = RunChild(MossletPath(), args, ConverterLimits());
  // The output and the folder listing must be taken before RemoveTree deletes them.
  const std::optional<std::string> written = ReadBytes(output);
  const std::vector<std::string> entries = FolderEntries(folder);
  RemoveTree(folder);

  std::string problems;
  // Adds to the list instead of returning, so one report names all the promises a run broke.
  const auto fail = [&](std::string_view what) { problems += std::string(what) + "; "; };
  if (run.timedOut || run.signal != 0) fail("the run crashed or hung");
  // A failed run gives its reason as one line naming the picture (ending with
  // the hint when "/MAP" would convert it); a successful one has nothing to say there.
  if (run.exitCode == 1) {
    const std::string& reason = run.errors;
    // The first newline must also be the last character, which rules out both a second line and an
    // unfinished one.
    const bool oneLine = !reason.empty() && reason.find('\n') == reason.size() - 1;
    if (!oneLine || reason.rfind("mosslet: " + input + ": ", 0) != 0) {
      fail("a failed run did not give one line of reason naming the picture on standard error");
    }
  } else if (!run.errors.empty()) {
    fail("the run wrote to standard error");
  }
  const long memoryLimit = MaxRunMemoryKb();
  if (memoryLimit != 0 && run.maxRssKb > memoryLimit) fail("the run used too much memory");
  const std::string leftEntries = "picture" + std::string(extension);
  // In sorted order "out.rip" comes before "picture", whatever the extension. A temporary file
  // left by the converter makes the lists differ.
  if (entries != std::vector<std::string>{"out.rip", leftEntries}) {
    fail("the folder holds other files than the picture and the output");
  }

  if (run.exitCode == 1) {
    if (expected == Outcome::kSuccess) fail("the run failed where the picture is valid");
    if (run.output != kErrorReadingFile)
      fail("a failed run did not print exactly \"Error reading file\"");
    if (!written || *written != kOldOutput) fail("a failed run changed the existing output");
  } else if (run.exitCode == 0 && run.signal == 0 && !run.timedOut) {
    if (expected == Outcome::kReadError) fail("the run succeeded on a picture it must reject");
    if (run.output.find("Error") != std::string::npos) fail("a successful run printed an error");
    if (!written || !IsWholeRipFile(*written)) {
      fail("a successful run left no whole RIP file");
    }
  } else {
    // A crashed or killed run comes here as well, since its exit code is not 1, and so is reported
    // twice.
    fail("an exit code that is not documented for this run");
  }
  if (problems.empty()) return std::nullopt;
  // Describe adds the exit code or signal and the standard error text to the list of problems.
  return problems + Describe(run);
}

}  // namespace mosslet::hostile
