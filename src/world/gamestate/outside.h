// The world's one call table to the outside: every effect the world - the Manager, the map, the
// units and their rules - can have beyond the board: what the player reads, sees and hears, where
// the camera looks, and the save. The world calls nothing else outside its own folders. The game
// answers it with its Ui, Audio, CameraSystem and Save (src/game/ui/game_outside.h); tests record
// it. The table sits on the Manager's object (Manager::outside()).
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene.h"
#include "world/gamestate/saved_world.h"

namespace tavuli {

class Hex;
class Unit;

class Outside {
 public:
  virtual ~Outside() = default;

  // --- start-up
  // The game screen shows, the menu and the templates do not; the sliding panels remember their
  // home positions.
  virtual void showGameScreen() = 0;
  // The text table the world has read ([column][line]), for the message line and the names.
  virtual void setTextTable(std::vector<std::vector<std::string>> table) = 0;

  // --- the message line and the missions
  // The message for WORD about `about`; "" clears the line.
  virtual void message(const std::string& word, Ref<Unit> about) = 0;
  // Takes the message for WORD back: the line clears if it still shows that message, and keeps
  // whatever came since. The world says what it means; what the line shows is the interface's.
  virtual void withdrawMessage(const std::string& word, Ref<Unit> about) = 0;
  // A mission done, its counter already marked by the world: announced, and the goal moves on.
  // With no word: the current goal and how much remains.
  virtual void announceMission(const std::string& word) = 0;

  // --- signs and icons over the scene
  virtual void appearanceSign(ObjectRef at) = 0;
  virtual void icon(const std::string& word, ObjectRef at) = 0;  // "破壊", "ヒット", "逃避"
  virtual void effectArrow(ObjectRef from, ObjectRef to) = 0;
  virtual void carriedSign(const std::string& item, Ref<Unit> unit) = 0;  // "種", "穀物"
  // The tile info sign glides to `tile`.
  virtual void tileSign(Ref<Hex> tile) = 0;
  // The tile's base sign, showing `kind`: the outside makes it, keeps it and destroys it; a
  // second call for the same tile replaces the first.
  virtual void baseSign(Hex& tile, const std::string& kind) = 0;
  // The icon of the tile's base sign turns once, as a unit claims the tile as its base.
  virtual void spinBaseSign(Hex& tile) = 0;
  // The tile's base sign goes; nothing happens when it shows none.
  virtual void removeBaseSign(Hex& tile) = 0;
  // The switch button names whoever is based where the controlled unit stands.
  virtual void switchButton() = 0;
  // The dash puffs travel with `node`; they run while the controlled unit dashes.
  virtual void dashFollow(ObjectRef node) = 0;
  virtual void dash(bool on) = 0;

  // --- sound
  virtual void sound(const std::string& name) = 0;
  virtual void ambientLoop(const std::string& name) = 0;

  // --- the camera rig
  virtual void cameraFollow(ObjectRef node) = 0;
  virtual void cameraJump(glm::vec3 to) = 0;
  virtual void cameraGlide(glm::vec3 to, double seconds) = 0;

  // --- the save
  virtual void save() = 0;
  // The saved game as the store holds it, read once as the game begins.
  virtual SavedWorld savedWorld() = 0;
};

}  // namespace tavuli
