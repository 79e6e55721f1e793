/*
 * Gives the tests their scratch folders and whole-file reads and writes, paints and scans
 * surfaces, and switches a file between unwritable and writable through Linux mode bits and inode
 * flags. The ScratchDir destructor calls MakeWritable on the folder's entries before removing
 * them, so a test that used MakeUnwritable there need not undo it.
 */
#include "classic_readers/test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mosslet::imaging::testing {

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six X's in place, so the string must be modifiable and holds the real
  // folder name afterwards.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "mosslet-imaging-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // An immutable file cannot be deleted, even by root, so the flag has to go before remove_all.
  // Only direct entries are visited, not those in subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    MakeWritable(entry.path().string());
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::PathOf(const std::string& name) const { return (path_ / name).string(); }

std::string ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
  std::string path = PathOf(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
Bytes ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FillSurface(platform::GraphicsSurface& surface, unsigned colour) {
  surface.SetSolidFill(colour);
  surface.FillBar(0, 0, surface.LargestX(), surface.LargestY());
}

bool UntouchedOutside(const platform::GraphicsSurface& surface, int left, int top, int right,
                      int bottom, unsigned colour) {
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      // All four edges belong to the rectangle.
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      if (!inside && surface.ReadPixel(x, y) != colour) return false;
    }
  }
  return true;
}

namespace {

// Reads the flags first so that the file's other flags survive the change. Setting this one needs
// privilege and a file system that supports it; otherwise the result is false.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = false;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

bool MakeUnwritable(const std::string& path) {
  if (::chmod(path.c_str(), 0444) != 0) return false;
  if (::access(path.c_str(), W_OK) != 0) return true;
  // A privileged user writes past the mode bits; the immutable flag stops it.
  return SetImmutable(path, true) && ::access(path.c_str(), W_OK) != 0;
}

// The flag is cleared first because chmod fails on an immutable file.
void MakeWritable(const std::string& path) {
  (void)SetImmutable(path, false);
  (void)::chmod(path.c_str(), 0644);
}

}  // namespace mosslet::imaging::testing
