// The desktop's side of moving a world between devices: where an exported world file goes (the
// player's download folder), writing it there under a name of its own, and reading a file the
// player brings (dropped on the window, or named with --import).
#pragma once

#include <string>

#include "engine/services.h"

namespace tavuli::desktop {

// The player's download folder: XDG_DOWNLOAD_DIR of user-dirs.dirs (in `configHome`, else in
// HOME/.config) when it names a folder that exists; else HOME/Downloads when that exists; else
// `fallback` (the game's data folder). `home` and `configHome` may be null or empty (unset).
std::string downloadFolder(const char* home, const char* configHome, const std::string& fallback);

// The exported file's name on a day: tavuli-world-2027-01-04 (without ".json").
std::string worldFileStem(int year, int month, int day);

// Writes `text` into a new file STEM.json in `folder`, or STEM-2.json, STEM-3.json ... when that
// exists: never over another file, nor through a link planted at the name. The path, or "" with
// `error` set.
std::string writeNewFile(const std::string& folder, const std::string& stem,
                         const std::string& text, std::string& error);

// A file brought to import: its first kMaxWorldFileBytes + 1 bytes (a larger file is refused by
// its size without being read whole), or why it could not be read.
BroughtFile readBroughtFile(const std::string& path);

}  // namespace tavuli::desktop
