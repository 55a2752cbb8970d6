#include "backends/gles/png_file.h"

#include <cstdio>

#include <stb_image_write.h>

namespace tavuli::desktop {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  const std::string tmp = path + ".tmp";
  if (!stbi_write_png(tmp.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + tmp;
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot move the picture to " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace tavuli::desktop
