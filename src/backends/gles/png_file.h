// A picture of the screen as a PNG file, for screenshots, the share sheet and the gallery.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavuli::desktop {

// Writes RGBA rows (top first) as a PNG, atomically (a temporary file renamed into place).
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace tavuli::desktop
