// Icon files: finding them in the icon folders, reading them, and "|1I".

#include "replay/icons.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "replay/command_families.h"
#include "terminal/clipboard.h"

namespace mosslet::replay {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderBytes = 4;
constexpr int kPlanes = 4;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

/// The file in `folder` whose name is `name` in any case; empty when none.
fs::path FindInFolder(const std::string& folder, const std::string& name) {
  const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
  std::error_code error;
  if (fs::is_regular_file(base / name, error)) return base / name;
  const std::string wanted = Upper(name);
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    if (Upper(it->path().filename().string()) == wanted && it->is_regular_file(error))
      return it->path();
  }
  return {};
}

/// Reads at most kMaxIconFileBytes of `path`; false when it cannot be read
/// or is larger.
bool ReadSmallFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte past the limit tells a larger file without reading it all.
  bytes.resize(kMaxIconFileBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad() && bytes.size() <= kMaxIconFileBytes;
}

}  // namespace

bool DecodeIcon(std::string_view bytes, int screenWidth, int screenHeight, Clipboard& icon,
                std::string& why) {
  if (bytes.size() < kHeaderBytes) {
    why = "shorter than its header";
    return false;
  }
  const auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  icon.width = word(0) + 1;
  icon.height = word(2) + 1;
  icon.rows = icon.width > screenWidth ? 0 : std::min(icon.height, screenHeight);
  const std::size_t rowBytes = static_cast<std::size_t>(kPlanes) * ((icon.width + 7) / 8);
  // Every row must be there, though only the rows that can show are kept.
  if ((bytes.size() - kHeaderBytes) / rowBytes < static_cast<std::size_t>(icon.height)) {
    why = "cut short: " + std::to_string(icon.width) + " x " + std::to_string(icon.height) +
          " pixels need " + std::to_string(kHeaderBytes + rowBytes * icon.height) + " bytes";
    return false;
  }
  const std::size_t planeBytes = rowBytes / kPlanes;
  icon.pixels.assign(static_cast<std::size_t>(icon.width) * icon.rows, 0);
  for (int y = 0; y < icon.rows; ++y) {
    const char* row = bytes.data() + kHeaderBytes + static_cast<std::size_t>(y) * rowBytes;
    std::uint8_t* out = icon.pixels.data() + static_cast<std::size_t>(y) * icon.width;
    for (int plane = 0; plane < kPlanes; ++plane) {
      const auto bit = static_cast<std::uint8_t>(8 >> plane);
      const char* bits = row + static_cast<std::size_t>(plane) * planeBytes;
      for (int x = 0; x < icon.width; ++x) {
        if ((static_cast<unsigned char>(bits[x / 8]) & (0x80 >> (x % 8))) != 0) out[x] |= bit;
      }
    }
  }
  return true;
}

std::string IconFileName(std::string_view name) {
  // Spaces around the name are dropped, and each part is cut to its DOS
  // length: eight characters, then three after the dot.
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.find_first_of("/\\:") != std::string_view::npos) return {};
  const std::size_t dot = name.find('.');
  std::string file(name.substr(0, std::min<std::size_t>(dot, 8)));
  if (file.empty()) return {};
  if (dot == std::string_view::npos) return file + ".ICN";
  const std::string_view extension = name.substr(dot + 1, 3);
  // "NAME." is the file without an extension.
  if (!extension.empty()) file += "." + std::string(extension);
  return file;
}

const Clipboard* LoadIcon(Scene& scene, std::string_view name) {
  const std::string file = IconFileName(name);
  const std::string key = Upper(file);
  if (const auto found = scene.icons.find(key); found != scene.icons.end()) {
    return found->second.width > 0 ? &found->second : nullptr;
  }
  // A name not found is kept as a block of no size, so it is looked for once.
  Clipboard& icon = scene.icons[key];
  std::string reason = "not found";
  if (!file.empty()) {
    for (const std::string& folder : scene.iconFolders) {
      const fs::path path = FindInFolder(folder, file);
      if (path.empty()) continue;
      std::string bytes;
      if (!ReadSmallFile(path, bytes)) {
        reason = path.string() + ": cannot be read, or is larger than " +
                 std::to_string(kMaxIconFileBytes) + " bytes";
      } else if (DecodeIcon(bytes, scene.surface.Width(), scene.surface.Height(), icon, reason)) {
        return &icon;
      } else {
        reason = path.string() + ": " + reason;
      }
      // A bad file gives way to the next folder's.
      icon = Clipboard{};
    }
  }
  scene.missingIcons.emplace(std::string(name), reason);
  return nullptr;
}

namespace family {

ReplayStatus Icons(Scene& scene, const RipCommand& command) {
  // With nowhere to look, the command is skipped unread, as any other is.
  if (scene.iconFolders.empty()) {
    scene.Skip("|1I");
    return {};
  }
  // x, y, mode (2 digits each), clipboard (1), reserved (2), then the name.
  constexpr std::size_t kNameAt = 3 + 9;
  std::uint32_t f[5] = {};
  const RipCommand head = command.text.size() <= kNameAt
                              ? command
                              : RipCommand{command.text.substr(0, kNameAt), command.line, false};
  if (ReplayStatus status = MixedFields(head, 3, {2, 2, 2, 1, 2}, f); !status.Ok()) return status;
  const std::string_view name =
      std::string_view(command.text).substr(std::min(command.text.size(), kNameAt));
  const replay::Clipboard* icon = LoadIcon(scene, name);
  if (icon == nullptr) {
    scene.Skip("|1I");
    return {};
  }
  if (f[2] > terminal::kPasteNot) {
    scene.Skip("|1I mode above 4");
    return {};
  }
  terminal::PasteBlock(scene, *icon, Coord(f[0]), Coord(f[1]), f[2]);
  // A clipboard flag other than 0 keeps the icon itself there, whatever the paste
  // made of it on the screen; an icon not found leaves the clipboard be.
  if (f[3] != 0) scene.state.clipboard = *icon;
  return {};
}

}  // namespace family
}  // namespace mosslet::replay
