/*
 * Encodes a picture to PNG in memory, then puts it on disk through a temporary file beside the
 * target. The rename comes last, after the data is written and closed, so a failure earlier leaves
 * an existing picture at the target path untouched.
 */
#include "backends/gles/png_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

namespace tavuli::desktop {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  // Widened before multiplying, as the product can exceed an int: 30000 by 30000 pixels need 3.6
  // billion bytes.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  std::vector<unsigned char> png;
  auto append = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  // A file of our own beside the picture: a stale one goes first, and a link planted at its name
  // is never followed to write somewhere else.
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot create " + tmp;
    return false;
  }
  size_t done = 0;
  // A write may take part of the data, so the loop resumes at done.
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // Closing comes first in the test, so a short write still releases the descriptor.
  if (::close(fd) != 0 || done < png.size()) {
    if (error) *error = "cannot write " + tmp;
    ::unlink(tmp.c_str());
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
