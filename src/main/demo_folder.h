// Where the demo plays: a data folder of its own, made fresh and removed afterwards, so that no
// real save is read or touched; and where its script is found. Desktop only.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "backends/portable/temp_folder.h"

namespace tavuli {

// The demo's own data folder is a TempFolder made with this prefix.
inline constexpr const char* kDemoFolderPrefix = "tavuli-demo";

// The demo's script: "demo.txt" in the resources folder where an installed game keeps it, else
// the walkthrough beside the resources of a source tree. Empty when neither is there.
inline std::string findDemoScript(const std::string& resourcesDir) {
  namespace fs = std::filesystem;
  fs::path resources = fs::path(resourcesDir).lexically_normal();
  if (!resources.has_filename()) resources = resources.parent_path();  // "resources/"
  std::error_code ec;
  for (const fs::path& p : {resources / "demo.txt",
                            resources.parent_path() / "tests" / "walkthrough" / "full_game.txt"})
    if (fs::is_regular_file(p, ec)) return p.string();
  return "";
}

}  // namespace tavuli
