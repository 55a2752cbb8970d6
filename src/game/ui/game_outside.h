// The game's answer to the world's call table: the interface, the sounds, the camera rig and the
// save behind one component on the Manager's object.
#pragma once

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
  ObjectRef baseSign(Hex& tile, const std::string& kind) override;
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
};

// The game's table on the Manager's object, or nullptr (a world built without one).
GameOutside* GameOutsideOf(const Manager* m);

}  // namespace tavuli
