// Reading a whole file with the C library's streams: the game's readers (resources, the font,
// the save's text, the picture to share) need no more, and the web build then links none of
// iostream's locale machinery, a tenth of its download.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace tavuli {

struct WholeFile {
  enum class End { Read, CannotOpen, CannotRead };
  End end = End::CannotOpen;
  std::string bytes;  // what was read; past `limit` by less than a block when cut short there
};

// Reads `path` by blocks until its end or until more than `limit` bytes are in, so that a
// device that never ends is not read for ever. A folder cannot be read.
WholeFile readWholeFile(const std::string& path, size_t limit = std::numeric_limits<size_t>::max());

}  // namespace tavuli
