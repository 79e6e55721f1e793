#include "platform/output_place.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mosslet::platform {

namespace {

// Temporary files that a signal must not leave behind. A slot is free (0),
// being filled (1) or holds a path (2); the handler reads only full ones.
constexpr std::size_t kTemporarySlots = 8;
struct TemporarySlot {
  std::atomic<int> state{0};
  std::array<char, PATH_MAX> path{};
};
std::array<TemporarySlot, kTemporarySlots> temporaries;

void RememberTemporary(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return;
  for (TemporarySlot& slot : temporaries) {
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    slot.state.store(2);
    return;
  }
}

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
  const int savedErrno = errno;
  for (TemporarySlot& slot : temporaries) {
    if (slot.state.load() == 2) (void)::unlink(slot.path.data());
  }
  errno = savedErrno;
  // Ends the process as the signal would have: it is delivered again, with
  // its default action, as soon as this handler returns.
  (void)::signal(signalNumber, SIG_DFL);
  (void)::raise(signalNumber);
}

// Makes "<stem>XXXXXX" names with a unique suffix and hands each to make
// (which returns a descriptor or 0, or -1 with errno set) until one is not
// taken. Returns what make returned, or -1 with errno set.
template <typename Make>
int MakeUniqueName(std::string& path, const std::string& stem, Make make) {
  static std::atomic<std::uint32_t> counter{0};
  constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(::getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 6364136223846793005u + 1442695040888963407u + counter.fetch_add(1);
    path = stem;
    std::uint64_t bits = seed >> 16;
    for (int i = 0; i < 6; ++i, bits /= 36) path += kAlphabet[bits % 36];
    const int result = make(path);
    if (result >= 0 || errno != EEXIST) return result;
  }
  errno = EEXIST;
  return -1;
}

// Creates a new file "<stem>XXXXXX". Mode 0666 lets the kernel apply the
// umask and any default ACL, exactly as for an output file created the
// ordinary way. Returns the descriptor or -1 with errno set.
int CreateUniqueFile(std::string& path, const std::string& stem) {
  return MakeUniqueName(path, stem, [](const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
}

// An unnamed file in folder, or -1 where the file system (or the kernel) has
// none, or where it could not be given a name later: that needs /proc.
int CreateUnnamedFile(const std::string& folder) {
#ifdef O_TMPFILE
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
  (void)folder;
  return -1;
#endif
}

// Gives the unnamed file behind fd the name "<stem>XXXXXX". Returns 0 or an
// errno value.
int LinkUnnamedFile(int fd, std::string& path, const std::string& stem) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int linked = MakeUniqueName(path, stem, [&self](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  });
  return linked == 0 ? 0 : errno;
}

// The folder part of a path, with its "/", or empty.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary file's name keeps this much of the output's name, so that a
// long output name still leaves room for the dot and the unique suffix.
constexpr std::size_t kTempStemLength = 200;

// Follows a chain of links that ends at a name that does not exist; that name
// is the file to make. Returns 0 or an errno value.
int FollowDanglingLink(const std::string& name, std::string& missing) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      missing = path;
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) {
      missing = path;
      return 0;
    }
    std::array<char, PATH_MAX> link{};
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
    if (n < 0) return errno;
    std::string next(link.data(), static_cast<std::size_t>(n));
    if (next.empty()) return ENOENT;
    if (next[0] != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = std::move(next);
  }
  return ELOOP;
}

// Gives the temporary file the replaced file's owner, group and permissions.
// Owner and group are kept where this process may set them (always as root;
// otherwise a group it belongs to); the mode is set after them, since a change
// of owner clears the set-id bits.
int KeepAttributes(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, -1, old.st_gid) != 0 &&
        errno != EPERM) {
      return errno;
    }
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
  return 0;
}

// Forgets a temporary file that has been removed or renamed.
void ForgetTemporary(const std::string& tempPath) noexcept {
  if (tempPath.empty()) return;
  for (TemporarySlot& slot : temporaries) {
    if (slot.state.load() == 2 && std::strcmp(slot.path.data(), tempPath.c_str()) == 0) {
      slot.state.store(0);
      return;
    }
  }
}

}  // namespace

void RemoveTemporaryFilesOnSignals() noexcept {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0) continue;
    // A signal the caller ignores (nohup) stays ignored.
    if (current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = &RemoveTemporariesAndEnd;
    ::sigemptyset(&action.sa_mask);
    (void)::sigaction(signalNumber, &action, nullptr);
  }
}

int OpenOutput(const std::string& name, OutputPlace& place) {
  place = OutputPlace{};
  if (name.empty()) return ENOENT;
  if (name.back() == '/') return EISDIR;  // a folder's name, whether or not it exists

  std::string target = name;
  struct stat info {};
  const bool exists = ::stat(name.c_str(), &info) == 0;
  if (!exists) {
    if (errno != ENOENT) return errno;
    // A dangling link is followed as a live one would be: its target is made.
    if (const int err = FollowDanglingLink(name, target); err != 0) return err;
  } else {
    struct stat link {};
    // A symbolic link stays a link: the file it names is the one replaced.
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* resolved = ::realpath(name.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
      }
    }
  }
  if (exists && S_ISDIR(info.st_mode)) return EISDIR;

  // An output that is this program's own standard output (/dev/stdout with
  // the output sent to a file) shares its position, so that what the program
  // prints afterwards follows the bytes instead of writing over them.
  struct stat out {};
  if (exists && S_ISREG(info.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 &&
      out.st_dev == info.st_dev && out.st_ino == info.st_ino) {
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    place.fd = fd;
    place.targetPath = std::move(target);
    return 0;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A pipe or a device cannot be replaced by renaming; it gets the bytes.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    place.fd = fd;
    place.targetPath = std::move(target);
    return 0;
  }
  // An output that may not be written is not replaced behind its back.
  if (exists && ::access(target.c_str(), W_OK) != 0) return errno;

  const std::string folder = FolderOf(target);
  const std::string base = target.substr(folder.size());
  if (base.empty()) return EISDIR;  // "dir/" names a folder
  const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (nameMax > 0 && base.size() > static_cast<std::size_t>(nameMax)) return ENAMETOOLONG;

  std::string temp;
  int fd = CreateUnnamedFile(folder.empty() ? "." : folder);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    fd = CreateUniqueFile(temp, folder + "." + base.substr(0, kTempStemLength) + ".");
    if (fd < 0) return errno;
    RememberTemporary(temp);
  }
  if (exists) {
    if (const int err = KeepAttributes(fd, info); err != 0) {
      ::close(fd);
      if (!unnamed) {
        ::unlink(temp.c_str());
        ForgetTemporary(temp);
      }
      return err;
    }
  }
  place.fd = fd;
  place.tempPath = std::move(temp);
  place.targetPath = std::move(target);
  place.unnamed = unnamed;
  return 0;
}

int CommitOutput(OutputPlace& place) {
  int err = 0;
  if (place.unnamed && place.fd >= 0) {
    // The finished file gets a name of its own first, which the rename then
    // moves over the target in one step.
    const std::string folder = FolderOf(place.targetPath);
    const std::string stem =
        folder + "." + place.targetPath.substr(folder.size()).substr(0, kTempStemLength) + ".";
    err = LinkUnnamedFile(place.fd, place.tempPath, stem);
    if (err == 0) {
      RememberTemporary(place.tempPath);
    } else {
      place.tempPath.clear();
    }
  }
  if (place.fd >= 0 && ::close(place.fd) != 0 && errno != EINTR && err == 0) err = errno;
  place.fd = -1;
  if (!place.tempPath.empty()) {
    if (err == 0 && ::rename(place.tempPath.c_str(), place.targetPath.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(place.tempPath.c_str());
    ForgetTemporary(place.tempPath);
    place.tempPath.clear();
  }
  place.unnamed = false;
  return err;
}

void DiscardOutput(OutputPlace& place) noexcept {
  // An unnamed file goes with its descriptor.
  if (place.fd >= 0) ::close(place.fd);
  place.fd = -1;
  if (!place.tempPath.empty()) {
    ::unlink(place.tempPath.c_str());
    ForgetTemporary(place.tempPath);
  }
  place.tempPath.clear();
  place.unnamed = false;
}

bool SameRegularFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WritableFileInLockedFolder(const std::string& name) {
  std::string target = name;
  if (char* resolved = ::realpath(name.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const std::string folder = FolderOf(target);
  return ::access(target.c_str(), W_OK) == 0 &&
         ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0;
}

}  // namespace mosslet::platform
