/*
 * Gives readers that open a picture several times a stable copy of an input that can be read only
 * once. Hold copies the signature bytes into a memory file, registers it under the input's name,
 * and calls ReadMapped for the rest only when a format is recognised. The substitution lasts as
 * long as the HeldInput, so the object must outlive the reading.
 */
#include "driver/held_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "driver/messages.h"
#include "formats/picture_format.h"
#include "platform/dos_file.h"

namespace mosslet::driver {

namespace {

// Copies up to count bytes from one descriptor to the other; returns how many,
// or -1 with errno set.
std::int64_t CopyBytes(int from, int to, std::uint64_t count) {
  std::array<char, 65536> buffer{};
  std::uint64_t done = 0;
  while (done < count) {
    const std::size_t want =
        count - done < buffer.size() ? static_cast<std::size_t>(count - done) : buffer.size();
    const ssize_t n = ::read(from, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    std::size_t put = 0;
    // A write may take fewer bytes than asked, so the rest is offered again until the whole block
    // is out.
    while (put < static_cast<std::size_t>(n)) {
      const ssize_t w = ::write(to, buffer.data() + put, static_cast<std::size_t>(n) - put);
      if (w < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      put += static_cast<std::size_t>(w);
    }
    done += static_cast<std::uint64_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace

HeldInput::~HeldInput() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapped_);
  if (memory_ >= 0) {
    platform::SubstituteFile({}, -1);
    ::close(memory_);
  }
}

std::int64_t HeldInput::ReadMapped(int source, std::uint64_t held, std::uint64_t limit) {
  constexpr std::uint64_t kFirstMapping = std::uint64_t{1} << 20;
  std::uint64_t size = held;
  for (;;) {
    // Room runs out when size reaches mapped_, which also holds on the first pass, when mapped_ is
    // 0. The mapping starts at 1 MiB and doubles up to limit; once it is full at limit, grown
    // equals mapped_ and the loop ends without looking for more input.
    if (size >= mapped_) {
      const std::uint64_t grown = std::min(std::max(mapped_ * 2, kFirstMapping), limit);
      if (grown <= mapped_) break;
      // The file must grow before its mapping does, because touching mapped pages beyond the end
      // of a file raises SIGBUS.
      if (::ftruncate(memory_, static_cast<off_t>(grown)) != 0) return -1;
      void* const mapping =
          mapping_ == nullptr
              ? ::mmap(nullptr, grown, PROT_READ | PROT_WRITE, MAP_SHARED, memory_, 0)
              : ::mremap(mapping_, mapped_, grown, MREMAP_MAYMOVE);
      if (mapping == MAP_FAILED) return -1;
      // Both fields change only after success: a failed mremap leaves the old mapping in place,
      // and the destructor still needs its address and length.
      mapping_ = mapping;
      mapped_ = grown;
    }
    // The mapping is shared with the memory file, so the bytes copied earlier already stand before
    // size, and source continues just after them.
    const ssize_t n = ::read(source, static_cast<char*>(mapping_) + size, mapped_ - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    size += static_cast<std::uint64_t>(n);
  }
  // The readers see the file's own length.
  if (::ftruncate(memory_, static_cast<off_t>(size)) != 0) return -1;
  return static_cast<std::int64_t>(size);
}

std::string HeldInput::Hold(const std::string& name) {
  const bool standardInput = name == kStandardStream;
  if (!standardInput) {
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return {};
  }
  // Standard input is duplicated, so closing source below leaves descriptor 0 open.
  const int source = standardInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                   : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (source < 0) return name + ": cannot read: " + std::strerror(errno);
  memory_ = ::memfd_create("mosslet-input", MFD_CLOEXEC);
  if (memory_ < 0) {
    const int err = errno;
    ::close(source);
    return name + ": cannot hold the input in memory: " + std::strerror(err);
  }
  // Registered before the format test, so that ReaderFormat can look at the held bytes under the
  // input's own name.
  platform::SubstituteFile(name, memory_);
  // The first bytes decide whether any reader wants the rest.
  constexpr std::uint64_t kHeadBytes = formats::kSignatureBytes;
  std::int64_t total = CopyBytes(source, memory_, kHeadBytes);
  // A shorter count means the input has already ended or failed, so there is nothing left to map.
  if (total == static_cast<std::int64_t>(kHeadBytes) &&
      formats::ReaderFormat(name) != formats::PictureFormat::kUnknown) {
    // One byte above the limit is allowed in, so that an input of exactly kLimitBytes passes and a
    // longer one shows itself by its total.
    total = ReadMapped(source, kHeadBytes, kLimitBytes + 1);
  }
  // Saved before close can change it; it has a meaning only when total is negative.
  const int err = errno;
  ::close(source);
  if (total < 0 && err == ENOMEM) {
    return name + ": cannot hold the input in memory: " + std::strerror(err);
  }
  if (total < 0) return name + ": cannot read: " + std::strerror(err);
  if (static_cast<std::uint64_t>(total) > kLimitBytes) {
    return name + ": too large: an input that is not a regular file may hold at most " +
           std::to_string(kLimitBytes) + " bytes";
  }
  // Registers the name again, now with the mapped bytes, cut to total because the mapping is
  // usually longer than the input.
  if (mapping_ != nullptr) {
    platform::SubstituteFile(
        name, memory_,
        std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(mapping_),
                                      static_cast<std::size_t>(total)));
  }
  return {};
}

}  // namespace mosslet::driver
