// Named text resources ("MapRemake - 1", "TextRemake - ja") returned as one string each.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tavuli {

class ResourceLoader {
 public:
  virtual ~ResourceLoader() = default;
  virtual std::optional<std::string> load(const std::string& name) const = 0;
};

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

class MemoryResources : public ResourceLoader {
 public:
  std::map<std::string, std::string> texts;
  std::optional<std::string> load(const std::string& name) const override {
    auto it = texts.find(name);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace tavuli
