// Walking the controlled unit over named tiles by the joystick, for scripted runs (the headless
// `walk C,R [C,R ...]` command) and tests.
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
// The route is planned over tiles whose class the controlled unit's current layer may pass
// (neighbours: centres closer than 5), and planned again whenever that layer or a class on the
// route changes. The unit is steered from tile centre to tile centre, so listing neighbouring
// tiles gives an exact route: the straight line between neighbouring centres stays in the two.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace tavuli {

class Hex;
class Manager;
class Unit;

namespace walk {

// Whether a body on `bodyLayer` may stand on `tile` (its class does not block that layer).
bool Passable(const LayerMatrix& layers, const std::string& bodyLayer, const Hex& tile);

// The tile whose centre is nearest to `p` in x and z, or empty for an empty list.
Ref<Hex> TileAt(const std::vector<Ref<Hex>>& tiles, glm::vec3 p);

// The tile of that name ("C,R"), or empty.
Ref<Hex> TileNamed(const std::vector<Ref<Hex>>& tiles, const std::string& name);

// A shortest route of tiles from `from` to `to`, both included, each a neighbour of the one before,
// every tile after `from` passable by `bodyLayer`. Empty when there is none.
std::vector<Ref<Hex>> FindPath(const std::vector<Ref<Hex>>& tiles, const LayerMatrix& layers,
                               const std::string& bodyLayer, Ref<Hex> from, Ref<Hex> to);

// Joystick axes from `from` towards `target` in x and z: full tilt (running) while far, a gentle
// walk close by so the unit does not overshoot.
Joystick SteerToward(glm::vec3 from, glm::vec3 target);

class TileWalk {
 public:
  enum class Status { Walking, Done, ControlPassed, NoPath, Stuck, UnknownTile, NoUnit };

  explicit TileWalk(std::vector<std::string> tileNames);

  // One frame: plans if needed and writes the stick (released unless Walking).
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
  bool routeStillValid(const LayerMatrix& layers, const std::string& layer) const;

  std::vector<std::string> names_;
  size_t next_ = 0;              // index of the named tile being walked to
  Ref<Hex> goal_;                // the tile names_[goalFor_] names, looked up once per target
  size_t goalFor_ = static_cast<size_t>(-1);
  std::vector<Ref<Hex>> route_;  // remaining tile centres to pass, the first one next
  std::string routeLayer_;
  Ref<Unit> unit_;
  bool started_ = false;
  float bestDistance_ = 0;
  double bestAt_ = 0;
  std::string error_;
};

}  // namespace walk
}  // namespace tavuli
