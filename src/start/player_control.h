// Between the player's devices and the game, for every front end that a person plays (desktop,
// web; not the script runner): the front end fills the engine's input as the devices report it,
// then apply() turns it into what the game reads this frame.
//
//  - While the menu is open the stick, keys, taps and zoom do not reach the world behind it.
//  - The menu key (Esc, a gamepad's start button) opens the menu, or closes it when open; while
//    the save's notice box is open over the game, it and Enter close that box instead.
//  - When control passes to another unit, a stick or key still held does not drive the new unit
//    until it has been let go: the player first sees where the new unit stands.
//  - A pinch, the mouse wheel or +/- zoom the camera rig in or out, as far as it goes.
//  - A tap or click on a tile sends the controlled unit there along tiles it may pass, with a
//    marker on the target; the stick or keys take over at once. The route goes round tiles that
//    would take what the unit carries or hand control away, where it can (walk::Route::Keeping);
//    a tile the unit cannot get to is named on the message line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "world/map/tile_walk.h"

namespace tavuli {

class Game;
class GameOutside;
class Manager;
class Unit;

// Whether the menu is open over the game (the stick, keys and taps then leave the unit alone).
bool menuOpen(const GameOutside* outside);

class PlayerControl {
 public:
  // Call once a frame, after the front end has filled engine.input and before Game::frame.
  void apply(Game& game);

  // The tile a tap is walking to ("C,R"), or "" when none.
  const std::string& walkTarget() const { return target_; }
  // Whether the stick is held over from before the last change of control (and so ignored).
  bool holdingOver() const { return heldOver_; }

  // The scene object that marks a tap's target tile, raised this far over the tile's centre.
  static constexpr const char* kMarkerName = "WalkMarker";
  static constexpr float kMarkerHeight = 1.6f;

 private:
  void stopWalk();
  // The message that the walk's target cannot be reached, and why.
  void tellUnreachable(Manager& m, GameOutside* outside, const LayerMatrix& layers) const;

  uint64_t engine_ = 0;  // Engine::serial of the world the references below belong to
  bool started_ = false;
  Ref<Unit> controlled_;
  bool heldOver_ = false;
  std::optional<walk::TileWalk> walk_;
  std::string target_;
  ObjectRef marker_;
};

}  // namespace tavuli
