// A new, empty folder under the system's temporary folder that goes, with everything in it, when
// its owner does: the demo's data folder, and every test or benchmark that needs files.
#pragma once

#include <filesystem>
#include <string>

namespace tavuli {

class TempFolder {
 public:
  TempFolder() = default;
  ~TempFolder() { remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Makes the folder "PREFIX-XXXXXX" with a name no other folder has; false with `error` set.
  // A folder made before is removed first.
  bool create(const std::string& prefix, std::string& error);
  // Removes the folder and everything in it now; nothing when there is none or it is kept.
  void remove();
  // Leaves the folder on disk when its owner goes (to look at what a failed case wrote).
  void keep() { kept_ = true; }

  const std::string& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path_) / name;
  }

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace tavuli
