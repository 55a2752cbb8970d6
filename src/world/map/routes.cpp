/*
 * Finds shortest walking routes over a list of tiles by breadth-first search. build comes first:
 * it files the tile centres in a coarse grid, works out from it which tiles are neighbours, and
 * sizes the buffers that plans reuse. Look-ups and plans then work on that stored list, while
 * passability is read from the tiles at each plan. Both plan overloads end in planOver, which
 * overwrites the shared came_ and open_, so two plans on one object must not overlap.
 */
#include "world/map/routes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/map/grid.h"
#include "world/map/hex.h"

namespace tavuli {

namespace {

float flatDistanceSquared(glm::vec3 a, glm::vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

bool Passable(const LayerMatrix& layers, const std::string& bodyLayer, const Hex& tile) {
  return !layers.blocks(bodyLayer, tile.gameObject().layer);
}

void TileRoutes::build(const std::vector<Ref<Hex>>& tiles) {
  tiles_ = tiles;
  const size_t n = tiles.size();
  centres_.assign(n, glm::vec3(0.0f));
  firstNamed_.clear();
  for (size_t i = 0; i < n; ++i)
    if (const Hex* h = tiles[i].get()) {
      centres_[i] = h->node().position();
      firstNamed_.emplace(h->gameObject().name, uint32_t(i));
    }

  // Tiles in square cells as wide as the neighbour distance: a tile's neighbours lie in its own
  // cell and the eight around it (a little wider, so rounding never puts two neighbours two
  // cells apart). Tiles spread far apart (never on the game's map) share one cell.
  const float cellSize = std::sqrt(grid::kNeighbourDistanceSquared) * 1.01f;
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  for (size_t i = 0; i < n; ++i) {
    if (!tiles[i]) continue;
    minX = std::min(minX, centres_[i].x);
    minZ = std::min(minZ, centres_[i].z);
    maxX = std::max(maxX, centres_[i].x);
    maxZ = std::max(maxZ, centres_[i].z);
  }
  const float spanX = (maxX - minX) / cellSize, spanZ = (maxZ - minZ) / cellSize;
  // Caps the grid at 1024 cells a side, so a few far-flung tiles cannot ask for a huge, mostly
  // empty table. With cells 5.05 wide, tiles spanning 30 in x give 30 / 5.05 = 5.94, hence 6
  // columns.
  const bool oneCell = !(spanX < 1024.0f && spanZ < 1024.0f);
  const int cols = oneCell ? 1 : int(spanX) + 1, rows = oneCell ? 1 : int(spanZ) + 1;
  auto cellOf = [&](size_t i) {
    if (oneCell) return std::pair<int, int>{0, 0};
    return std::pair<int, int>{std::min(cols - 1, int((centres_[i].x - minX) / cellSize)),
                               std::min(rows - 1, int((centres_[i].z - minZ) / cellSize))};
  };
  std::vector<std::vector<uint32_t>> cells(size_t(cols) * size_t(rows));
  for (size_t i = 0; i < n; ++i)
    if (tiles[i]) {
      const auto [cx, cz] = cellOf(i);
      cells[size_t(cz) * size_t(cols) + size_t(cx)].push_back(uint32_t(i));
    }

  neighbourStart_.assign(n + 1, 0);
  neighbours_.clear();
  std::vector<uint32_t> near;
  for (size_t i = 0; i < n; ++i) {
    // Written before the empty-ref check, so a missing tile gets an empty range and the range
    // before it still ends correctly.
    neighbourStart_[i] = uint32_t(neighbours_.size());
    if (!tiles[i]) continue;
    near.clear();
    const auto [cx, cz] = cellOf(i);
    for (int z = std::max(0, cz - 1); z <= std::min(rows - 1, cz + 1); ++z)
      for (int x = std::max(0, cx - 1); x <= std::min(cols - 1, cx + 1); ++x) {
        const auto& cell = cells[size_t(z) * size_t(cols) + size_t(x)];
        near.insert(near.end(), cell.begin(), cell.end());
      }
    // The cells were gathered row by row, which mixes the indices; sorting restores list order,
    // which decides between equally short routes.
    std::sort(near.begin(), near.end());
    for (uint32_t j : near)
      if (j != i && flatDistanceSquared(centres_[i], centres_[j]) < grid::kNeighbourDistanceSquared)
        neighbours_.push_back(j);
  }
  neighbourStart_[n] = uint32_t(neighbours_.size());
  came_.assign(n, kNone);
  open_.clear();
  open_.reserve(n);
}

bool TileRoutes::builtFor(const std::vector<Ref<Hex>>& tiles) const {
  return tiles == tiles_ && !tiles_.empty();
}

Ref<Hex> TileRoutes::nearest(glm::vec3 p) const {
  Ref<Hex> best;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const float d = flatDistanceSquared(centres_[i], p);
    // Strictly nearer, so the first of equals stays. An empty ref has a placeholder centre at the
    // origin, and the second test keeps it from winning.
    if (d < bestD && tiles_[i]) {
      bestD = d;
      best = tiles_[i];
    }
  }
  return best;
}

Ref<Hex> TileRoutes::named(const std::string& name) const {
  if (auto it = firstNamed_.find(name); it != firstNamed_.end()) {
    const Ref<Hex>& t = tiles_[it->second];
    if (t && t->gameObject().name == name) return t;
  }
  // Not named so at the build, or gone since: the list itself says.
  for (const Ref<Hex>& t : tiles_)
    if (t && t->gameObject().name == name) return t;
  return {};
}

uint32_t TileRoutes::indexOf(const Ref<Hex>& tile) const {
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (tiles_[i] == tile && tiles_[i]) return uint32_t(i);
  return kNone;
}

bool TileRoutes::plan(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from,
                      Ref<Hex> to, std::vector<Ref<Hex>>& route) {
  return planOver(layers, bodyLayer, from, to, nullptr, route);
}

bool TileRoutes::plan(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from,
                      Ref<Hex> to, const std::function<bool(Hex&)>& mayPass,
                      std::vector<Ref<Hex>>& route) {
  return planOver(layers, bodyLayer, from, to, &mayPass, route);
}

bool TileRoutes::planOver(const LayerMatrix& layers, const std::string& bodyLayer, Ref<Hex> from,
                          Ref<Hex> to, const std::function<bool(Hex&)>* mayPass,
                          std::vector<Ref<Hex>>& route) {
  route.clear();
  const uint32_t start = indexOf(from), goal = indexOf(to);
  if (start == kNone || goal == kNone) return false;
  // Checked up front, as a barred goal would otherwise show only after searching everything
  // reachable. The start is not checked, so a unit can leave a tile its layer may not enter.
  if (start != goal && !Passable(layers, bodyLayer, *tiles_[goal])) return false;

  // Breadth first: every step between neighbours costs the same; neighbours are taken in list
  // order.
  std::fill(came_.begin(), came_.end(), kNone);
  // The start is its own predecessor, which marks it as reached, so no route loops back through
  // it.
  came_[start] = start;
  open_.clear();
  open_.push_back(start);
  // open_ grows inside the loop, so it is walked by index. Tiles come up in order of step count,
  // so the first way found to the goal is a shortest one and the search can stop.
  for (size_t head = 0; head < open_.size() && came_[goal] == kNone; ++head) {
    const uint32_t i = open_[head];
    for (uint32_t k = neighbourStart_[i]; k < neighbourStart_[i + 1]; ++k) {
      const uint32_t j = neighbours_[k];
      if (came_[j] != kNone || !tiles_[j]) continue;
      if (!Passable(layers, bodyLayer, *tiles_[j])) continue;
      if (mayPass && j != goal && !(*mayPass)(*tiles_[j])) continue;
      came_[j] = i;
      open_.push_back(j);
    }
  }
  if (came_[goal] == kNone) return false;
  // Follows the predecessors back from the goal: with came_[7] = 3, came_[3] = 0 and start 0 this
  // collects 7, 3, 0, reversed below to 0, 3, 7.
  for (uint32_t i = goal; i != start; i = came_[i]) route.push_back(tiles_[i]);
  route.push_back(tiles_[start]);
  std::reverse(route.begin(), route.end());
  return true;
}

}  // namespace tavuli
