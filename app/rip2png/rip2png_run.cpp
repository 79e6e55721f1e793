#include "rip2png_run.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mosslet/rip/save_object.h"
#include "png_output.h"
#include "replay/replayer.h"

namespace mosslet::rip2png {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: rip2png INPUT.rip OUTPUT.png [/M2 | /M3] [--strict] [--aspect] [--icons DIR]\n"
    "               [--time-limit SECONDS]\n"
    "       rip2png -d OUTDIR INPUT.rip... [same options]\n"
    "       rip2png --help | --version\n";

constexpr const char* kHelp =
    "Replays a RIPscrip file as the RIPterm 1.54 terminal draws it and writes\n"
    "the screen as a 16-colour PNG.\n"
    "\n"
    "  INPUT.rip    the file to replay; - reads standard input\n"
    "  OUTPUT.png   the PNG to write; - writes standard output\n"
    "  -d OUTDIR    write OUTDIR/NAME.png for each INPUT NAME.rip, going on past\n"
    "               a file that fails\n"
    "  /M2, /M3     a 640 x 200 or a 640 x 480 screen (640 x 350 by default)\n"
    "  --strict     read the file as mosslet writes it; anything else fails\n"
    "  --aspect     write the picture at the 4:3 shape it was shown at\n"
    "               (640 x 480, each row repeated, no smoothing)\n"
    "  --icons DIR  look for the icon files (.ICN) in DIR, then beside the input\n"
    "  --time-limit SECONDS\n"
    "               give up a file whose replay takes longer (60 by default; 0:\n"
    "               no limit)\n"
    "  --help       print this help\n"
    "  --version    print the version\n"
    "\n"
    "Exit status: 0 written, 1 a file failed, 2 a misuse of the command line.\n";

constexpr int kExitFailed = 1;
constexpr int kExitMisuse = 2;

/// The name standard input goes by in messages.
constexpr const char* kStandardInputLabel = "standard input";

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// Seconds a file's replay may take unless --time-limit says otherwise: far
/// more than any real file needs, so that one file cannot stall a run.
constexpr long kDefaultTimeLimitSeconds = 60;
/// The largest --time-limit taken, a day.
constexpr long kLongestTimeLimitSeconds = 86400;

/// What the command line asks for.
struct Request {
  replay::ScreenMode mode = replay::ScreenMode::kEga350;
  long timeLimitSeconds = kDefaultTimeLimitSeconds;
  replay::Reading reading = replay::Reading::kLenient;
  bool aspect = false;
  std::string iconFolder;
  bool toFolder = false;  ///< "-d": every name is an input
  std::string outputFolder;
  std::vector<std::string> names;
};

/// One file's replay and its PNG.
class FileRun {
 public:
  explicit FileRun(const Request& request) : request_(request) {}

  /// Replays `input` and writes `output`; false when either fails (the
  /// reason is on standard error). `label` names the input in messages.
  bool Convert(const std::string& input, const std::string& output, const std::string& label) {
    if (const std::string refused = RefusedPngOutput(input, output); !refused.empty()) {
      std::fprintf(stderr, "rip2png: %s\n", refused.c_str());
      return false;
    }
    replay::Replayer replayer(request_.mode);
    std::vector<std::string> iconFolders;
    if (!request_.iconFolder.empty()) iconFolders.push_back(request_.iconFolder);
    if (input != "/dev/stdin") iconFolders.push_back(fs::path(input).parent_path().string());
    replayer.SetIconFolders(std::move(iconFolders));
    replayer.SetTimeLimit(std::chrono::seconds(request_.timeLimitSeconds));
    if (const replay::ReplayStatus status = replayer.ReplayPath(input, request_.reading);
        !status.Ok()) {
      if (status.code == kInputUnreadable) {
        std::fprintf(stderr, "rip2png: %s\n", status.message.c_str());
      } else {
        std::fprintf(stderr, "rip2png: %s, line %zu: %s: %s\n", label.c_str(), status.line,
                     DescribeResult(status.code).c_str(), status.message.c_str());
      }
      return false;
    }
    PrintSkipped(replayer, label);
    const platform::GraphicsSurface& surface = replayer.Surface();
    std::string error;
    if (!WriteIndexedPng(output, surface, replayer.RgbPalette(), error,
                         request_.aspect ? FourThreeHeight(surface.Width()) : 0)) {
      std::fprintf(stderr, "rip2png: %s\n", error.c_str());
      return false;
    }
    return true;
  }

 private:
  void PrintSkipped(const replay::Replayer& replayer, const std::string& label) const {
    for (const auto& [name, why] : replayer.MissingIcons()) {
      std::fprintf(stderr, "rip2png: %s: icon \"%s\" not drawn: %s\n", label.c_str(),
                   replay::PrintableCommand(name).c_str(), replay::PrintableCommand(why).c_str());
    }
    const auto& skipped = replayer.SkippedCounts();
    if (skipped.empty() && replayer.TextLines() == 0 && replayer.DroppedCount() == 0) return;
    // Many files in one run say whose commands were not drawn.
    std::string summary =
        request_.toFolder ? "rip2png: " + label + ": not drawn:" : "rip2png: not drawn:";
    const char* separator = " ";
    for (const auto& [kind, count] : skipped) {
      summary += separator + replay::PrintableCommand(kind) + " x" + std::to_string(count);
      separator = ", ";
    }
    if (replayer.TextLines() != 0) {
      summary += separator + std::to_string(replayer.TextLines()) + " line(s) of plain text";
      separator = ", ";
    }
    if (replayer.DroppedCount() != 0) {
      summary += separator + std::to_string(replayer.DroppedCount()) +
                 " faulty or unfinished command(s) left out";
    }
    summary += '\n';
    std::fputs(summary.c_str(), stderr);
    if (const replay::ReplayStatus& first = replayer.FirstDropped(); !first.Ok()) {
      std::fprintf(stderr, "rip2png: %s, line %zu: the first left out: %s\n", label.c_str(),
                   first.line, first.message.c_str());
    }
  }

  const Request& request_;
};

/// The progress line of a run over many files, shown only on a terminal.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Clear(); }

  void Show(std::size_t done, const std::string& name) {
    if (!shown_) return;
    std::fprintf(stderr, "\rrip2png: %zu/%zu %s\x1b[K", done, total_,
                 replay::PrintableCommand(name).c_str());
    std::fflush(stderr);
  }
  /// Takes the line away, before a message or at the end.
  void Clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
};

/// One name for every spelling of a path, so that two inputs that would
/// write the same PNG are caught.
std::string SameFileKey(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

int ConvertIntoFolder(const Request& request) {
  std::error_code error;
  if (!fs::is_directory(request.outputFolder, error)) {
    // Say which: a missing folder is not the same fault as a file in its place.
    const bool exists = fs::exists(request.outputFolder, error);
    const char* why = error ? "cannot be read" : exists ? "not a folder" : "no such folder";
    std::fprintf(stderr, "rip2png: %s: %s\n", request.outputFolder.c_str(), why);
    return kExitFailed;
  }
  FileRun run(request);
  Progress progress(request.names.size());
  std::set<std::string> written;
  bool anyFailed = false;
  std::size_t done = 0;
  for (const std::string& input : request.names) {
    // Messages about a file take the progress line's place.
    progress.Clear();
    const std::string name = fs::path(input).stem().string() + ".png";
    const std::string output = (fs::path(request.outputFolder) / name).string();
    bool ok = false;
    if (input == kStandardOutputName) {
      std::fputs("rip2png: -: standard input has no name to write under\n", stderr);
    } else if (!written.insert(SameFileKey(output)).second) {
      // Two inputs of one name: the second would replace the first's PNG.
      std::fprintf(stderr, "rip2png: %s: %s was already written in this run\n", input.c_str(),
                   output.c_str());
    } else {
      ok = run.Convert(input, output, input);
    }
    anyFailed = anyFailed || !ok;
    progress.Show(++done, input);
  }
  return anyFailed ? kExitFailed : 0;
}

/// Reads the command line into `request`; false (after saying why) on a
/// misuse. Options may stand anywhere; "--" ends them.
bool ParseArguments(int argc, const char* const* argv, Request& request, bool& help,
                    bool& version) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::string option = Upper(argument);
    const bool last = i + 1 == argc;
    if (optionsEnd || argument.size() < 2 ||
        (argument[0] != '-' && option != "/M2" && option != "/M3")) {
      request.names.push_back(argument);
    } else if (argument == "--") {
      optionsEnd = true;
    } else if (option == "--HELP" || option == "-H") {
      help = true;
    } else if (option == "--VERSION") {
      version = true;
    } else if (option == "--STRICT") {
      request.reading = replay::Reading::kStrict;
    } else if (option == "--ASPECT") {
      request.aspect = true;
    } else if (option == "/M2") {
      request.mode = replay::ScreenMode::kVga200;
    } else if (option == "/M3") {
      request.mode = replay::ScreenMode::kVga480;
    } else if ((option == "--ICONS" || argument == "-d") && !last) {
      (argument == "-d" ? request.outputFolder : request.iconFolder) = argv[++i];
      request.toFolder = request.toFolder || argument == "-d";
    } else if (option == "--ICONS" || argument == "-d") {
      std::fprintf(stderr, "rip2png: %s needs a folder after it\n", argv[i]);
      return false;
    } else if (option == "--TIME-LIMIT") {
      char* end = nullptr;
      const char* value = last ? "" : argv[++i];
      errno = 0;
      const long seconds = std::strtol(value, &end, 10);
      if (*value == '\0' || *end != '\0' || errno != 0 || seconds < 0 ||
          seconds > kLongestTimeLimitSeconds) {
        std::fprintf(stderr, "rip2png: --time-limit needs a number of seconds from 0 to %ld\n",
                     kLongestTimeLimitSeconds);
        return false;
      }
      request.timeLimitSeconds = seconds;
    } else {
      std::fprintf(stderr, "rip2png: unknown switch %s\n", argv[i]);
      return false;
    }
  }
  if (help || version) return true;
  if (request.toFolder) {
    if (request.names.empty()) {
      std::fputs("rip2png: -d needs at least one input file\n", stderr);
      return false;
    }
    return true;
  }
  if (request.names.size() < 2) return false;
  if (request.names.size() > 2) {
    // A third name is what an unknown "/" switch looks like.
    std::fprintf(stderr, "rip2png: unknown switch %s\n", request.names[2].c_str());
    return false;
  }
  return true;
}

int Run(int argc, const char* const* argv) {
  Request request;
  bool help = false;
  bool version = false;
  if (!ParseArguments(argc, argv, request, help, version)) {
    std::fputs(kUsage, stderr);
    return kExitMisuse;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    std::fputs("\n", stdout);
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
  }
  if (version) {
    std::fputs("rip2png (Mosslet) " MOSSLET_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
  }
  rip::RemoveTemporaryFilesOnSignals();
  if (request.toFolder) return ConvertIntoFolder(request);
  const std::string& input = request.names[0];
  const bool fromStandardInput = input == kStandardOutputName;
  FileRun run(request);
  return run.Convert(fromStandardInput ? "/dev/stdin" : input, request.names[1],
                     fromStandardInput ? kStandardInputLabel : input)
             ? 0
             : kExitFailed;
}

}  // namespace

namespace {

/// Memory set aside so that running out can still be reported: when memory is
/// so short that even the exception saying so cannot be made, the runtime
/// would abort. The first failed allocation gives it back, then fails as usual.
void* memoryReserve = nullptr;

void GiveBackTheReserve() {
  std::free(memoryReserve);
  memoryReserve = nullptr;
  // With the handler left in place, each later failure would come back here with nothing to give;
  // cleared, operator new throws bad_alloc by itself.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

int RunRip2Png(int argc, const char* const* argv) noexcept {
  // Nothing may escape: an allocation that fails ends the run cleanly.
  memoryReserve = std::malloc(std::size_t{256} * 1024);
  // malloc reports failure by null rather than through the new handler, so it is tested here,
  // before the handler relies on the block.
  if (memoryReserve == nullptr) {
    std::fputs("rip2png: out of memory\n", stderr);
    return 1;
  }
  std::set_new_handler(GiveBackTheReserve);
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("rip2png: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rip2png: %s\n", error.what());
  } catch (...) {
    std::fputs("rip2png: unexpected failure\n", stderr);
  }
  return 1;
}

}  // namespace mosslet::rip2png
