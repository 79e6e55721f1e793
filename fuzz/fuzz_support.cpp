/*
 * Holds one scratch folder per process and does the entries' file work there with plain POSIX
 * calls. The folder's path sits in a single static string, empty until ScratchDir makes the
 * folder, and the path, listing and removal functions all go through it. A normal exit and
 * FuzzFailure both end in RemoveScratchDir, so neither path skips the cleanup.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mosslet::fuzz {

namespace {

// ScratchDir calls this before it registers the exit handler, so at exit the handler runs while
// the string still exists.
std::string& ScratchDirStorage() {
  static std::string dir;
  return dir;
}

// The names are gathered before the caller unlinks anything, so the folder does not change under
// readdir.
std::vector<std::string> ListScratch() {
  std::vector<std::string> names;
  DIR* folder = ::opendir(ScratchDirStorage().c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(folder);
  return names;
}

void RemoveScratchDir() {
  const std::string& dir = ScratchDirStorage();
  // Without this return, a failed mkdtemp would recurse: FuzzFailure comes here, ClearScratchDir
  // calls ScratchDir, and that fails again.
  if (dir.empty()) return;
  ClearScratchDir();
  ::rmdir(dir.c_str());
}

bool IsFolder(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && ::access(path, W_OK) == 0;
}

}  // namespace

void FuzzFailure(std::string_view what) {
  std::fprintf(stderr, "\nmosslet fuzz check failed: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::fflush(stderr);
  // abort() skips the exit handlers: take the scratch folder away first.
  RemoveScratchDir();
  std::abort();
}

const std::string& ScratchDir() {
  std::string& dir = ScratchDirStorage();
  if (!dir.empty()) return dir;
  const char* base = "/dev/shm";
  if (!IsFolder(base)) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && IsFolder(tmp) ? tmp : "/tmp";
  }
  std::string pattern = std::string(base) + "/mosslet-fuzz-XXXXXX";
  // mkdtemp fills in the X's within pattern itself; dir is set only on success, so a non-empty dir
  // means the folder was made.
  if (::mkdtemp(pattern.data()) == nullptr) FuzzFailure("cannot make the scratch folder");
  dir = pattern;
  std::atexit(RemoveScratchDir);
  return dir;
}

std::string ScratchPath(std::string_view name) {
  std::string path = ScratchDir();
  path += '/';
  path += name;
  return path;
}

std::string WriteScratchFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::string path = ScratchPath(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) FuzzFailure("cannot write a scratch file");
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: with 10 bytes and 4 taken, the next round offers the 6 from
    // offset 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FuzzFailure("cannot write a scratch file");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A failed read drops what was gathered, so callers never compare partial content.
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

void ClearScratchDir() {
  const std::string& dir = ScratchDir();
  for (const std::string& name : ListScratch()) ::unlink((dir + "/" + name).c_str());
}

void RemoveScratchFile(std::string_view name) { ::unlink(ScratchPath(name).c_str()); }

std::size_t ScratchFileCount() { return ListScratch().size(); }

}  // namespace mosslet::fuzz
