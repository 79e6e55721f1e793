#pragma once
// Icon files (.ICN): the pictures that "|1I" and icon buttons paste, found on
// disk in the folders a replay is given.

#include <cstdint>
#include <string>
#include <string_view>

#include "replay/scene.h"

namespace mosslet::replay {

/// Largest icon file read, well above the largest that fits a screen.
inline constexpr std::uintmax_t kMaxIconFileBytes = std::uintmax_t{1} << 20;

/// Reads an icon file's bytes as a block: a header of the width and height,
/// each less one, as 16-bit little-endian numbers, then each row as four bit
/// planes, colour bit 3 first, each padded to whole bytes, leftmost pixel in
/// bit 7. Only the rows a screen of `screenHeight` can show are kept, none
/// when the icon is wider than `screenWidth`. False, with the reason in
/// `why`, for a file too short for its size.
[[nodiscard]] bool DecodeIcon(std::string_view bytes, int screenWidth, int screenHeight,
                              Clipboard& icon, std::string& why);

/// The file name the terminal looks for: `name` without the spaces around
/// it, its part before the first dot cut to 8 characters and the one after
/// it to 3; ".ICN" added when it has no dot ("NAME." has no extension).
/// Empty for a name that holds a folder or is empty.
[[nodiscard]] std::string IconFileName(std::string_view name);

/// Finds and reads the icon `name` for `scene`: from the scene's icon
/// folders in order, matching the file's name in any case, as DOS does.
/// Each name is read once a replay. Null, with the name kept in the scene's
/// missing icons, when no folder holds a readable one.
[[nodiscard]] const Clipboard* LoadIcon(Scene& scene, std::string_view name);

}  // namespace mosslet::replay
