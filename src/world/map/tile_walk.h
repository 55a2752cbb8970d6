// Walking the controlled unit over named tiles by the joystick: the headless `walk C,R [C,R ...]`
// command, tests, and a tap on a tile in the game.
//
// How the script runner uses it, once per frame before Engine::frame(dt):
//
//   walk::TileWalk w({"10,11", "11,11"});            // tile names, in the order to visit
//   ...
//   auto status = w.update(manager, engine.physics.layers(), engine.clock.now(),
//                          engine.input.joystick);     // writes the stick
//   switch (status) {
//     case walk::TileWalk::Status::Walking: break;     // keep running frames
//     case walk::TileWalk::Status::Done: ...           // stick is released; next command
//     case walk::TileWalk::Status::ControlPassed: ...  // another unit took control: end early
//     default: fail(w.error());                        // no path, stuck, unknown tile, no unit
//   }
//
// The route is planned (world/map/routes.h, with the map's TileRoutes) over tiles whose class the
// controlled unit's current layer may pass, and planned again whenever that layer or a class on
// the route changes. The unit is steered from tile centre to tile centre, so listing neighbouring
// tiles gives an exact route: the straight line between neighbouring centres stays in the two.
//
// A script walks the shortest route, whatever the tiles on it do. A tap walks a keeping one
// (Route::Keeping): over tiles where the unit keeps what it carries and keeps control
// (rules::WouldKeep), the tapped tile itself excepted, and only where there is none the shortest.
// That route is planned again when the unit's carried state changes or a tile still ahead on it
// would no longer keep.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "world/map/routes.h"

namespace tavuli {

class Hex;
class Manager;
class Unit;

namespace walk {

// One-off look-ups over a tile list, for tests and tools (each takes the list's routes afresh;
// the walk itself uses the map's TileRoutes).
Ref<Hex> TileAt(const std::vector<Ref<Hex>>& tiles, glm::vec3 p);
Ref<Hex> TileNamed(const std::vector<Ref<Hex>>& tiles, const std::string& name);
std::vector<Ref<Hex>> FindPath(const std::vector<Ref<Hex>>& tiles, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to);

// Joystick axes from `from` towards `target` in x and z: full tilt (running) while far, a gentle
// walk close by so the unit does not overshoot.
Joystick SteerToward(glm::vec3 from, glm::vec3 target);

// How a walk chooses its route: the shortest, or one that keeps what the unit carries.
enum class Route { Shortest, Keeping };
// What a plan found: no route, the shortest one, or one over keeping tiles only.
enum class Planned { None, Shortest, Keeping };

// Plans `unit`'s route from the tile nearest to it to `goal` over `routes` (built for the
// manager's tile list) into `route`, both ends included; empty when there is none.
Planned Plan(Unit& unit, TileRoutes& routes, const LayerMatrix& layers, Ref<Hex> goal, Route how,
             std::vector<Ref<Hex>>& route);

class TileWalk {
 public:
  enum class Status { Walking, Done, ControlPassed, NoPath, Stuck, UnknownTile, NoUnit };

  explicit TileWalk(std::vector<std::string> tileNames, Route how = Route::Shortest);

  // One frame: plans if needed and writes the stick (released unless Walking). Plans use the
  // TileRoutes of the manager's Map, taken afresh there if the tile list has changed.
  Status update(const Manager& manager, const LayerMatrix& layers, double now, Joystick& stick);
  // A sentence for the player or the script log when update failed.
  const std::string& error() const { return error_; }

  // A unit standing this close (squared, x and z) to a tile centre has reached it.
  static constexpr float kArrivalSquared = 0.25f * 0.25f;
  // Game seconds without getting closer to the next centre before the walk counts as stuck
  // (long enough for an attack or pick-up animation, which holds the unit still).
  static constexpr double kStuckSeconds = 4.0;

 private:
  Status fail(Status s, const std::string& why, Joystick& stick);
  bool routeStillValid(const LayerMatrix& layers, Unit& unit) const;

  std::vector<std::string> names_;
  Route how_;
  Planned planned_ = Planned::None;
  int routeState_ = 0;  // the unit's carried state when the route was planned
  Ref<Hex> routeFrom_;  // the tile it was planned from
  size_t next_ = 0;     // index of the named tile being walked to
  Ref<Hex> goal_;       // the tile names_[goalFor_] names, looked up once per target
  size_t goalFor_ = static_cast<size_t>(-1);
  std::vector<Ref<Hex>> route_;  // remaining tile centres to pass, the first one next
  // Their centres, taken when the route is planned: tiles never move, and a tile's world place is
  // a walk up the map's tree, asked twice a frame.
  std::vector<glm::vec3> routeCentres_;
  std::string routeLayer_;
  Ref<Unit> unit_;
  bool started_ = false;
  float bestDistance_ = 0;
  double bestAt_ = 0;
  std::string error_;
};

}  // namespace walk
}  // namespace tavuli
