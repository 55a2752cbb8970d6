// The game component types the scene description can create by name ("type": "Hex").
// Each type is created on its object and later filled through its bind().
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class ComponentRegistry {
 public:
  // Creates a T on the object and returns it as something the builder can bind.
  using Factory = std::function<Bindable&(GameObject&)>;

  template <class T>
  void add(const std::string& type) {
    static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Bindable, T>,
                  "a game component is a Component and a Bindable");
    // Adding the same name twice keeps one entry: harmless when two edits both list a type.
    factories_[type] = [](GameObject& obj) -> Bindable& { return obj.add<T>(); };
  }

  const Factory* find(const std::string& type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> types() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories_) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, Factory> factories_;
};

// Every game component type of tavuli (src/content/game_components.cpp).
void registerGameComponents(ComponentRegistry& reg);

}  // namespace tavuli
