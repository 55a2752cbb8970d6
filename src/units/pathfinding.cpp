#include "units/pathfinding.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "gamestate/manager.h"
#include "map/grid.h"
#include "map/hex.h"
#include "units/unit.h"

namespace tavuli::walk {

namespace {

glm::vec3 centreOf(const Hex& h) {
  return h.ThisTransform ? h.ThisTransform->position() : h.gameObject().position();
}

float flatDistanceSquared(glm::vec3 a, glm::vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Beyond this distance the stick is held at full tilt; closer, the unit walks in.
constexpr float kSlowDown = 0.6f;
// The gentlest push near a centre: still moves, never overshoots the arrival circle in a frame.
constexpr float kMinPush = 0.3f;
// Walking deflection near a centre, below the running threshold of 0.95.
constexpr float kWalkPush = 0.9f;
// Getting this much closer to the next centre counts as progress.
constexpr float kProgress = 0.05f;

}  // namespace

bool Passable(const LayerMatrix& layers, const std::string& bodyLayer, const Hex& tile) {
  return !layers.blocks(bodyLayer, tile.gameObject().layer);
}

namespace {

// Every tile's centre, once per plan (empty tiles keep a zero).
std::vector<glm::vec3> centresOf(const std::vector<Ref<Hex>>& tiles) {
  std::vector<glm::vec3> centres(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i)
    if (const Hex* h = tiles[i].get()) centres[i] = centreOf(*h);
  return centres;
}

Ref<Hex> nearest(const std::vector<Ref<Hex>>& tiles, const std::vector<glm::vec3>& centres,
                 glm::vec3 p) {
  Ref<Hex> best;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (!tiles[i]) continue;
    const float d = flatDistanceSquared(centres[i], p);
    if (d < bestD) {
      bestD = d;
      best = tiles[i];
    }
  }
  return best;
}

std::vector<Ref<Hex>> pathOver(const std::vector<Ref<Hex>>& tiles,
                               const std::vector<glm::vec3>& centres, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to);

}  // namespace

Ref<Hex> TileAt(const std::vector<Ref<Hex>>& tiles, glm::vec3 p) {
  return nearest(tiles, centresOf(tiles), p);
}

Ref<Hex> TileNamed(const std::vector<Ref<Hex>>& tiles, const std::string& name) {
  for (const Ref<Hex>& t : tiles)
    if (t && t->gameObject().name == name) return t;
  return {};
}

std::vector<Ref<Hex>> FindPath(const std::vector<Ref<Hex>>& tiles, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to) {
  return pathOver(tiles, centresOf(tiles), layers, bodyLayer, from, to);
}

namespace {

std::vector<Ref<Hex>> pathOver(const std::vector<Ref<Hex>>& tiles,
                               const std::vector<glm::vec3>& centres, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to) {
  const size_t n = tiles.size();
  size_t start = n, goal = n;
  for (size_t i = 0; i < n; ++i) {
    if (!tiles[i]) continue;
    if (tiles[i] == from) start = i;
    if (tiles[i] == to) goal = i;
  }
  if (start == n || goal == n) return {};
  if (start != goal && !Passable(layers, bodyLayer, *tiles[goal])) return {};

  // Tiles in square cells as wide as the neighbour distance: a tile's neighbours lie in its own
  // cell and the eight around it, so a step looks at a handful of tiles instead of all of them.
  // (a little wider, so rounding never puts two neighbours two cells apart)
  const float cellSize = std::sqrt(grid::kNeighbourDistanceSquared) * 1.01f;
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  for (size_t i = 0; i < n; ++i) {
    if (!tiles[i]) continue;
    minX = std::min(minX, centres[i].x);
    minZ = std::min(minZ, centres[i].z);
    maxX = std::max(maxX, centres[i].x);
    maxZ = std::max(maxZ, centres[i].z);
  }
  int cols = 1, rows = 1;
  const float spanX = (maxX - minX) / cellSize, spanZ = (maxZ - minZ) / cellSize;
  // Tiles spread far apart (never on the game's map) share one cell: a scan of the whole list.
  const bool oneCell = !(spanX < 1024.0f && spanZ < 1024.0f);
  if (!oneCell) {
    cols = int(spanX) + 1;
    rows = int(spanZ) + 1;
  }
  auto cellOf = [&](size_t i) {
    if (oneCell) return std::pair<int, int>{0, 0};
    return std::pair<int, int>{std::min(cols - 1, int((centres[i].x - minX) / cellSize)),
                               std::min(rows - 1, int((centres[i].z - minZ) / cellSize))};
  };
  std::vector<std::vector<size_t>> cells(size_t(cols) * size_t(rows));
  for (size_t i = 0; i < n; ++i)
    if (tiles[i]) {
      const auto [cx, cz] = cellOf(i);
      cells[size_t(cz) * size_t(cols) + size_t(cx)].push_back(i);
    }

  // Breadth first: every step between neighbours costs the same. Candidates are taken in list
  // order, as a scan over the whole list would.
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::vector<size_t> came(n, kNone);
  came[start] = start;
  std::deque<size_t> open{start};
  std::vector<size_t> near;
  while (!open.empty() && came[goal] == kNone) {
    const size_t i = open.front();
    open.pop_front();
    near.clear();
    const auto [cx, cz] = cellOf(i);
    for (int z = std::max(0, cz - 1); z <= std::min(rows - 1, cz + 1); ++z)
      for (int x = std::max(0, cx - 1); x <= std::min(cols - 1, cx + 1); ++x) {
        const auto& cell = cells[size_t(z) * size_t(cols) + size_t(x)];
        near.insert(near.end(), cell.begin(), cell.end());
      }
    std::sort(near.begin(), near.end());
    for (size_t j : near) {
      if (came[j] != kNone || !tiles[j]) continue;
      if (flatDistanceSquared(centres[i], centres[j]) >= grid::kNeighbourDistanceSquared) continue;
      if (!Passable(layers, bodyLayer, *tiles[j])) continue;
      came[j] = i;
      open.push_back(j);
    }
  }
  if (came[goal] == kNone) return {};
  std::vector<Ref<Hex>> path;
  for (size_t i = goal; i != start; i = came[i]) path.push_back(tiles[i]);
  path.push_back(tiles[start]);
  return {path.rbegin(), path.rend()};
}

}  // namespace

Joystick SteerToward(glm::vec3 from, glm::vec3 target) {
  const float dx = target.x - from.x, dz = target.z - from.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d < 1e-6f) return {};
  const float push = d > kSlowDown ? 1.0f : std::max(kMinPush, kWalkPush * d / kSlowDown);
  return {dx / d * push, dz / d * push};
}

TileWalk::TileWalk(std::vector<std::string> tileNames) : names_(std::move(tileNames)) {}

TileWalk::Status TileWalk::fail(Status s, const std::string& why, Joystick& stick) {
  stick = {};
  error_ = why;
  return s;
}

bool TileWalk::routeStillValid(const LayerMatrix& layers, const std::string& layer) const {
  if (layer != routeLayer_) return false;
  for (size_t i = 1; i < route_.size(); ++i)
    if (!route_[i] || !Passable(layers, layer, *route_[i])) return false;
  return !route_.empty() && route_.front();
}

TileWalk::Status TileWalk::update(const Manager& manager, const LayerMatrix& layers, double now,
                                  Joystick& stick) {
  if (!started_) {
    started_ = true;
    unit_ = manager.slotUnit選択;
    bestAt_ = now;
    bestDistance_ = std::numeric_limits<float>::max();
  }
  Unit* unit = unit_.get();
  if (!unit || !unit->ThisTransform)
    return fail(Status::NoUnit, "no controlled unit to walk", stick);
  if (manager.slotUnit選択 != unit_) {
    stick = {};
    return Status::ControlPassed;
  }
  const std::vector<Ref<Hex>>& tiles = manager.SlotHexList;
  const glm::vec3 here = unit->ThisTransform->position();
  const std::string& layer = unit->gameObject().layer;

  while (true) {
    if (next_ >= names_.size()) {
      stick = {};
      return Status::Done;
    }
    if (goalFor_ != next_ || !goal_) {
      goal_ = TileNamed(tiles, names_[next_]);
      goalFor_ = next_;
    }
    const Ref<Hex> goal = goal_;
    if (!goal) return fail(Status::UnknownTile, "no tile named " + names_[next_], stick);
    if (!routeStillValid(layers, layer)) {
      const std::vector<glm::vec3> centres = centresOf(tiles);
      route_ = pathOver(tiles, centres, layers, layer, nearest(tiles, centres, here), goal);
      routeLayer_ = layer;
      bestDistance_ = std::numeric_limits<float>::max();
      bestAt_ = now;
      if (route_.empty())
        return fail(Status::NoPath, "no path to tile " + names_[next_] + " for layer " + layer,
                    stick);
    }
    // Pass every centre already reached; the last one reached completes this named tile.
    while (!route_.empty() &&
           flatDistanceSquared(here, centreOf(*route_.front())) < kArrivalSquared) {
      route_.erase(route_.begin());
      bestDistance_ = std::numeric_limits<float>::max();
      bestAt_ = now;
    }
    if (!route_.empty()) break;
    ++next_;
  }

  const glm::vec3 target = centreOf(*route_.front());
  const float d = flatDistanceSquared(here, target);
  if (bestDistance_ == std::numeric_limits<float>::max() ||
      std::sqrt(bestDistance_) - std::sqrt(d) > kProgress) {
    bestDistance_ = d;
    bestAt_ = now;
  }
  if (now - bestAt_ > kStuckSeconds)
    return fail(Status::Stuck,
                "the unit stopped arriving at tile " + route_.front()->gameObject().name +
                    " on the way to " + names_[next_],
                stick);
  stick = SteerToward(here, target);
  return Status::Walking;
}

}  // namespace tavuli::walk
