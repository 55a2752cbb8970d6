// Routes over the map's tiles for walking a unit, shared by the scripted walk and a tap on a tile.
//
// Tile centres and neighbours (centres closer than 5) never change once the tiles are built, so
// they are taken once per tile list; whether a tile may be walked on depends on its class, which
// changes as tiles grow, so that is read at each plan. A plan reuses the buffers of the last one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics.h"
#include "engine/scene.h"

namespace tavuli {

class Hex;

class TileRoutes {
 public:
  // Takes the centres and neighbours of `tiles` (empty refs stay in place and are never used).
  void build(const std::vector<Ref<Hex>>& tiles);
  // Whether the last build was of exactly these tiles, in this order.
  bool builtFor(const std::vector<Ref<Hex>>& tiles) const;

  // The tile whose centre is nearest to `p` in x and z (the first of equals), or empty.
  Ref<Hex> nearest(glm::vec3 p) const;
  // The tile of that name ("C,R"), or empty.
  Ref<Hex> named(const std::string& name) const;

  // A shortest route from `from` to `to`, both included, each tile a neighbour of the one before
  // and every one after `from` passable by `bodyLayer`; of equally short ones, the one that takes
  // tiles earliest in list order. Writes it into `route` and returns true; false (and `route`
  // empty) when there is none or a tile is not in the list.
  bool plan(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to,
            std::vector<Ref<Hex>>& route);
  // The same over the tiles between `from` and `to` that `mayPass` admits as well (the two ends
  // need not be admitted); `mayPass` is asked at most once per tile.
  bool plan(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to,
            const std::function<bool(Hex&)>& mayPass, std::vector<Ref<Hex>>& route);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t indexOf(const Ref<Hex>& tile) const;
  bool planOver(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to,
                const std::function<bool(Hex&)>* mayPass, std::vector<Ref<Hex>>& route);

  std::vector<Ref<Hex>> tiles_;
  std::vector<glm::vec3> centres_;
  // The first tile of each name at the build: a tile's name is given when the map is laid and
  // kept, and the scripted walk asks a name for every target (a scan of 400 tiles each).
  std::unordered_map<std::string, uint32_t> firstNamed_;
  // Tile i's neighbours are neighbours_[neighbourStart_[i] .. neighbourStart_[i + 1]), ascending.
  std::vector<uint32_t> neighbourStart_;
  std::vector<uint32_t> neighbours_;
  // Per plan, kept for the next: where each tile was reached from, and the breadth-first queue.
  std::vector<uint32_t> came_;
  std::vector<uint32_t> open_;
};

// Whether a body on `bodyLayer` may stand on `tile` (its class does not block that layer).
bool Passable(const LayerMatrix& layers, const std::string& bodyLayer, const Hex& tile);

}  // namespace tavuli
