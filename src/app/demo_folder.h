// Where the demo plays: a data folder of its own, made fresh and removed afterwards, so that no
// real save is read or touched; and where its script is found. Desktop only; header-only because
// the desktop game is built from one source file.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tavuli {

class DemoFolder {
 public:
  DemoFolder() = default;
  ~DemoFolder() { remove(); }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  // A new empty folder under the system's temporary folder; false with `error` set.
  bool create(std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
      error = "no temporary folder for the demo: " + ec.message();
      return false;
    }
    const std::string pattern = (base / "tavuli-demo-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
      error = "cannot make a temporary folder for the demo in " + base.string();
      return false;
    }
    path_ = name.data();
    return true;
  }
  // Removes the folder and everything in it (the store is written out before: see Game).
  void remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The demo's script: "demo.txt" in the resources folder where an installed game keeps it, else
// the walkthrough beside the resources of a source tree. Empty when neither is there.
inline std::string findDemoScript(const std::string& resourcesDir) {
  namespace fs = std::filesystem;
  fs::path resources = fs::path(resourcesDir).lexically_normal();
  if (!resources.has_filename()) resources = resources.parent_path();  // "resources/"
  std::error_code ec;
  for (const fs::path& p :
       {resources / "demo.txt", resources.parent_path() / "tests" / "walkthrough" / "full_game.txt"})
    if (fs::is_regular_file(p, ec)) return p.string();
  return "";
}

}  // namespace tavuli
