// The game's answer to the world's call table: the interface, the sounds, the camera rig and the
// save behind one component on the Manager's object.
#pragma once

#include <vector>

#include "engine/binder.h"
#include "engine/scene.h"
#include "world/gamestate/outside.h"

namespace tavuli {

class Audio;
class CameraSystem;
class Manager;
class Save;
class Ui;

class GameOutside : public ComponentOf<GameOutside>, public Bindable, public Outside {
 public:
  Ref<tavuli::Ui> Ui;
  Ref<tavuli::Audio> Audio;
  Ref<tavuli::CameraSystem> CameraSystem;
  Ref<tavuli::Save> Save;

  void showGameScreen() override;
  void setTextTable(std::vector<std::vector<std::string>> table) override;
  void message(const std::string& word, Ref<Unit> about) override;
  void withdrawMessage(const std::string& word, Ref<Unit> about) override;
  void announceMission(const std::string& word) override;
  void appearanceSign(ObjectRef at) override;
  void icon(const std::string& word, ObjectRef at) override;
  void effectArrow(ObjectRef from, ObjectRef to) override;
  void carriedSign(const std::string& item, Ref<Unit> unit) override;
  void tileSign(Ref<Hex> tile) override;
  void baseSign(Hex& tile, const std::string& kind) override;
  void spinBaseSign(Hex& tile) override;
  void removeBaseSign(Hex& tile) override;
  void switchButton() override;
  void dashFollow(ObjectRef node) override;
  void dash(bool on) override;
  void sound(const std::string& name) override;
  void ambientLoop(const std::string& name) override;
  void cameraFollow(ObjectRef node) override;
  void cameraJump(glm::vec3 to) override;
  void cameraGlide(glm::vec3 to, double seconds) override;
  void save() override;
  SavedWorld savedWorld() override;

  void bind(Binder& b) override;

  // The base sign this table keeps over `tile`, or empty.
  ObjectRef baseSignOn(const Hex& tile) const;

 private:
  // Each base sign with the tile it stands on; a sign destroyed with its tile leaves its entry
  // empty until the next change.
  struct BaseSign {
    ObjectRef tile;
    ObjectRef sign;
  };
  std::vector<BaseSign> baseSigns_;
};

}  // namespace tavuli
