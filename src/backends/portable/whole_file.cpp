/*
 * Reads a file into one string by 64 KiB blocks, telling a failed open from a failed read.
 */
#include "backends/portable/whole_file.h"

#include <cstdio>
#include <memory>

namespace tavuli {

WholeFile readWholeFile(const std::string& path, size_t limit) {
  WholeFile file;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return file;
  char block[1 << 16];
  while (file.bytes.size() <= limit) {
    const size_t n = std::fread(block, 1, sizeof block, in.get());
    file.bytes.append(block, n);
    // A short block means the end or an error; ferror below tells which.
    if (n < sizeof block) break;
  }
  file.end = std::ferror(in.get()) ? WholeFile::End::CannotRead : WholeFile::End::Read;
  return file;
}

}  // namespace tavuli
