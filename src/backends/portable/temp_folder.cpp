/*
 * Makes a uniquely named folder and deletes it with its contents, owning at most one at a time.
 */
#include "backends/portable/temp_folder.h"

#include <system_error>
#include <vector>

#include <stdlib.h>  // mkdtemp

namespace tavuli {

bool TempFolder::create(const std::string& prefix, std::string& error) {
  remove();
  // Reset only after remove(), so that a folder kept earlier stays on disk.
  kept_ = false;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = "no temporary folder: " + ec.message();
    return false;
  }
  const std::string pattern = (base / (prefix + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp fills in the X's in place and needs a writable, NUL-terminated name.
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    error = "cannot make a temporary folder " + prefix + "-XXXXXX in " + base.string();
    return false;
  }
  path_ = name.data();
  return true;
}

void TempFolder::remove() {
  if (path_.empty()) return;
  if (!kept_) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  path_.clear();
}

}  // namespace tavuli
