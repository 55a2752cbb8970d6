/*
 * Walks a unit over a list of named tiles by writing the joystick, one call of update per frame.
 * Each call checks that the unit taken at the first call still has control, resolves the current
 * name to a tile, plans again if routeStillValid rejects the route, drops the centres already
 * reached and steers to the next. Plan chooses the route through TileRoutes, trying keeping tiles
 * first when asked to. The remaining route and its centres are parallel lists and must change
 * together. A failure releases the stick and leaves a sentence in error_.
 */
#include "world/map/tile_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/gamestate/manager.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/rules_sets.h"
#include "world/units/unit.h"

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

Ref<Hex> TileAt(const std::vector<Ref<Hex>>& tiles, glm::vec3 p) {
  TileRoutes routes;
  routes.build(tiles);
  return routes.nearest(p);
}

Ref<Hex> TileNamed(const std::vector<Ref<Hex>>& tiles, const std::string& name) {
  for (const Ref<Hex>& t : tiles)
    if (t && t->gameObject().name == name) return t;
  return {};
}

std::vector<Ref<Hex>> FindPath(const std::vector<Ref<Hex>>& tiles, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to) {
  TileRoutes routes;
  routes.build(tiles);
  std::vector<Ref<Hex>> route;
  routes.plan(layers, bodyLayer, from, to, route);
  return route;
}

Joystick SteerToward(glm::vec3 from, glm::vec3 target) {
  const float dx = target.x - from.x, dz = target.z - from.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d < 1e-6f) return {};
  // At 0.3 from the centre the push is 0.9 * 0.3 / 0.6 = 0.45; at 0.1 it would be 0.15 and is
  // raised to 0.3.
  const float push = d > kSlowDown ? 1.0f : std::max(kMinPush, kWalkPush * d / kSlowDown);
  return {dx / d * push, dz / d * push};
}

Planned Plan(Unit& unit, TileRoutes& routes, const LayerMatrix& layers, Ref<Hex> goal, Route how,
             std::vector<Ref<Hex>>& route) {
  const std::string& layer = unit.gameObject().layer;
  const Ref<Hex> from =
      unit.ThisTransform ? routes.nearest(unit.ThisTransform->position()) : Ref<Hex>();
  // The keeping search comes first. When it finds nothing, the plain one below runs and overwrites
  // `route`, so the returned value tells which kind of route it holds.
  if (how == Route::Keeping &&
      routes.plan(
          layers, layer, from, goal, [&unit](Hex& tile) { return rules::WouldKeep(unit, tile); },
          route))
    return Planned::Keeping;
  return routes.plan(layers, layer, from, goal, route) ? Planned::Shortest : Planned::None;
}

TileWalk::TileWalk(std::vector<std::string> tileNames, Route how)
    : names_(std::move(tileNames)), how_(how) {}

TileWalk::Status TileWalk::fail(Status s, const std::string& why, Joystick& stick) {
  stick = {};
  error_ = why;
  return s;
}

bool TileWalk::routeStillValid(const LayerMatrix& layers, Unit& unit) const {
  const std::string& layer = unit.gameObject().layer;
  if (layer != routeLayer_) return false;
  for (size_t i = 1; i < route_.size(); ++i)
    if (!route_[i] || !Passable(layers, layer, *route_[i])) return false;
  // An empty route counts as invalid, which is what triggers the first plan and a new one for each
  // further named tile.
  if (route_.empty() || !route_.front()) return false;
  if (how_ != Route::Keeping) return true;
  // What the unit carries has changed: a way round is judged afresh.
  if (unit.int一時変化 != routeState_) return false;
  // A fallback to the shortest route may cross tiles that do not keep; judging it by that rule
  // would force a new plan on every frame.
  if (planned_ != Planned::Keeping) return true;
  // Every tile still ahead must keep, as the plan asked of them: not the one it started from or
  // the one the unit stands in (both entered already), nor the tapped one.
  for (size_t i = 0; i + 1 < route_.size(); ++i)
    if (route_[i] != routeFrom_ && route_[i] != unit.SlotHexEnter &&
        !rules::WouldKeep(unit, *route_[i]))
      return false;
  return true;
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
  Map* map = manager.Map.get();
  if (!map) return fail(Status::NoPath, "no map to walk on", stick);
  TileRoutes& routes = map->routes;
  const glm::vec3 here = unit->ThisTransform->position();
  const std::string& layer = unit->gameObject().layer;

  // Goes round again only when a named tile is completed, so names already reached are passed
  // within one frame.
  while (true) {
    if (next_ >= names_.size()) {
      stick = {};
      return Status::Done;
    }
    if (goalFor_ != next_ || !goal_) {
      if (!routes.builtFor(tiles)) routes.build(tiles);
      goal_ = routes.named(names_[next_]);
      goalFor_ = next_;
    }
    const Ref<Hex> goal = goal_;
    if (!goal) return fail(Status::UnknownTile, "no tile named " + names_[next_], stick);
    if (!routeStillValid(layers, *unit)) {
      if (!routes.builtFor(tiles)) routes.build(tiles);
      planned_ = Plan(*unit, routes, layers, goal, how_, route_);
      routeLayer_ = layer;
      routeState_ = unit->int一時変化;
      routeFrom_ = route_.empty() ? Ref<Hex>() : route_.front();
      routeCentres_.clear();
      for (const Ref<Hex>& t : route_) routeCentres_.push_back(centreOf(*t));
      // The largest float marks that no distance to the next centre has been measured yet; the
      // stuck clock restarts with it.
      bestDistance_ = std::numeric_limits<float>::max();
      bestAt_ = now;
      if (route_.empty())
        return fail(Status::NoPath, "no path to tile " + names_[next_] + " for layer " + layer,
                    stick);
    }
    // Pass every centre already reached; the last one reached completes this named tile.
    while (!route_.empty() && flatDistanceSquared(here, routeCentres_.front()) < kArrivalSquared) {
      // The route begins with the tile nearest to the unit, so a unit 0.25 or more off that centre
      // walks there first and then keeps to the lines between neighbouring centres.
      route_.erase(route_.begin());
      routeCentres_.erase(routeCentres_.begin());
      bestDistance_ = std::numeric_limits<float>::max();
      bestAt_ = now;
    }
    if (!route_.empty()) break;
    ++next_;
  }

  const glm::vec3 target = routeCentres_.front();
  const float d = flatDistanceSquared(here, target);
  // Distances are stored squared but compared as lengths. The best value moves only after a gain
  // above 0.05: coming closer by 0.02 a frame, it is renewed on the third frame, at 0.06, so slow
  // progress still resets the clock.
  if (bestDistance_ == std::numeric_limits<float>::max() ||
      std::sqrt(bestDistance_) - std::sqrt(d) > kProgress) {
    bestDistance_ = d;
    bestAt_ = now;
  }
  // With the last progress at 10.0 seconds, the walk fails on the first frame after 14.0.
  if (now - bestAt_ > kStuckSeconds)
    return fail(Status::Stuck,
                "the unit stopped arriving at tile " + route_.front()->gameObject().name +
                    " on the way to " + names_[next_],
                stick);
  stick = SteerToward(here, target);
  return Status::Walking;
}

}  // namespace tavuli::walk
