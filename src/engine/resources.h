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
