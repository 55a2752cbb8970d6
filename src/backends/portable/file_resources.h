// The resources folder on disk: the game's text resources read as files.
#pragma once

#include <optional>
#include <string>

#include "engine/resources.h"

namespace tavuli {

// Reads "DIR/NAME.csv" (or "DIR/NAME" when that exists) from the resources folder.
class FileResources : public ResourceLoader {
 public:
  explicit FileResources(std::string dir) : dir_(std::move(dir)) {}
  std::optional<std::string> load(const std::string& name) const override;
  const std::string& dir() const { return dir_; }
  // The resources folder next to the executable, or the source tree's (build runs).
  static std::string defaultDir(const char* argv0);

 private:
  std::string dir_;
};

}  // namespace tavuli
