/*
 * Carries out DOS-style file calls on POSIX descriptors. Each of the open, read, write, seek and
 * close calls returns 0 or a DOS error code translated from errno, and hands its value back
 * through a reference that is set to a failure value first. A handle is the descriptor itself,
 * narrowed to 16 bits. One name at a time can be redirected to an already open descriptor, which
 * DosOpen and HeldBytes consult; that substitution is plain shared state, while the read counter
 * is atomic.
 */
#include "dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <string>

namespace mosslet::platform {

namespace {
// Relaxed ordering is enough, as the counter is a tally and no other data depends on it.
std::atomic<std::uint64_t> readCalls{0};

// The one name that stands for a memory file (SubstituteFile).
std::string substitutedName;
int substitutedDescriptor = -1;
// A view, not a copy: the bytes must outlive the substitution.
std::span<const std::uint8_t> substitutedBytes;

// A new open file of its own (own position) on the substituted bytes.
int OpenSubstitute() {
  // Opening through /proc creates a separate file position, which a duplicated descriptor would
  // not have.
  const std::string path = "/proc/self/fd/" + std::to_string(substitutedDescriptor);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  // Without /proc the reading shares its position; the readers open one
  // reading at a time and each starts from the first byte.
  const int copy = ::fcntl(substitutedDescriptor, F_DUPFD_CLOEXEC, 0);
  if (copy >= 0 && ::lseek(copy, 0, SEEK_SET) != 0) {
    ::close(copy);
    return -1;
  }
  return copy;
}
}  // namespace

// A negative descriptor ends the substitution. The descriptor is stored as given, neither
// duplicated nor closed here, so it has to stay open as long as the name may be opened.
void SubstituteFile(const std::string& name, int descriptor, std::span<const std::uint8_t> bytes) {
  substitutedName = descriptor >= 0 ? name : std::string();
  substitutedDescriptor = descriptor;
  substitutedBytes = descriptor >= 0 ? bytes : std::span<const std::uint8_t>();
}

std::span<const std::uint8_t> HeldBytes(const std::string& name) {
  if (substitutedDescriptor < 0 || name != substitutedName) return {};
  return substitutedBytes;
}

// Several errno values share one DOS code, and those without a counterpart become kDosInvalidData.
std::uint16_t DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNoMemory;
    case EINVAL:
      return kDosInvalidAccess;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EIO:
      return kDosDiskWriteError;
    default:
      return kDosInvalidData;
  }
}

// Only the low two bits of mode count, and 3 reads like 0. Nothing is ever created: a missing file
// is an error. The substituted name is opened for reading whatever the mode.
std::uint16_t DosOpen(const std::string& name, std::uint16_t mode, std::int16_t& handle) {
  handle = -1;
  int flags = O_RDONLY;
  switch (mode & 0x3) {
    case 1:
      flags = O_WRONLY;
      break;
    case 2:
      flags = O_RDWR;
      break;
    default:
      flags = O_RDONLY;
      break;
  }
  const bool substituted = substitutedDescriptor >= 0 && name == substitutedName;
  const int fd = substituted ? OpenSubstitute() : ::open(name.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  // POSIX lets a directory be opened for reading, so it is turned away here with the code that
  // EISDIR maps to.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  // A descriptor of 32768 or more would turn negative in the 16-bit handle.
  if (fd > std::numeric_limits<std::int16_t>::max()) {
    ::close(fd);
    return kDosTooManyOpenFiles;
  }
  handle = static_cast<std::int16_t>(fd);
  return 0;
}

// Reaching the end of the file is success with a smaller bytesRead. On an error bytesRead stays 0,
// even if earlier passes already stored bytes in destination.
std::uint16_t DosRead(std::int16_t handle, void* destination, std::uint16_t count,
                      std::uint16_t& bytesRead) {
  readCalls.fetch_add(1, std::memory_order_relaxed);
  bytesRead = 0;
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t done = 0;
  // A regular file delivers what it has in one call; a pipe may need several.
  while (done < count) {
    const ssize_t n = ::read(handle, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytesRead = static_cast<std::uint16_t>(done);
  return 0;
}

std::uint16_t DosWrite(std::int16_t handle, const void* source, std::uint16_t count,
                       std::uint16_t& bytesWritten) {
  bytesWritten = 0;
  // Under DOS, writing zero bytes sets the file's length to the current position: at position 100,
  // a 500-byte file is cut to 100 bytes.
  if (count == 0) {
    const off_t here = ::lseek(handle, 0, SEEK_CUR);
    if (here < 0) return DosErrorFromErrno(errno);
    if (::ftruncate(handle, here) != 0) return DosErrorFromErrno(errno);
    return 0;
  }
  const auto* in = static_cast<const unsigned char*>(source);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(handle, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk stores fewer bytes rather than failing the call.
      if (errno == ENOSPC && done > 0) break;
      return DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytesWritten = static_cast<std::uint16_t>(done);
  return 0;
}

std::uint16_t DosSeek(std::int16_t handle, std::int32_t offset, std::uint8_t origin,
                      std::int32_t& newPosition) {
  newPosition = -1;
  int whence = SEEK_SET;
  if (origin == 1)
    whence = SEEK_CUR;
  else if (origin == 2)
    whence = SEEK_END;
  else if (origin != 0)
    return kDosInvalidAccess;
  const off_t pos = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (pos < 0) return DosErrorFromErrno(errno);
  // DOS positions are 32-bit here, so one past 2147483647 is reported as an error, although the
  // descriptor has already moved.
  if (pos > std::numeric_limits<std::int32_t>::max()) return kDosInvalidAccess;
  newPosition = static_cast<std::int32_t>(pos);
  return 0;
}

std::uint16_t DosClose(std::int16_t handle) {
  if (::close(handle) != 0) return DosErrorFromErrno(errno);
  return 0;
}

std::uint64_t DosReadCallCount() { return readCalls.load(std::memory_order_relaxed); }

}  // namespace mosslet::platform
