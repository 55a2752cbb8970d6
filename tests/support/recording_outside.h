// A stand-in for the game's outside: it writes down each call of the world's call table as one
// line ("message 獲得 人類", "sound 草", "icon 破壊", "mission 草３", "save", ...), so that a test
// reads what a rule did without building the interface, the sounds or the camera.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/persistence/restore.h"
#include "world/gamestate/outside.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli::testing {

class RecordingOutside : public ComponentOf<RecordingOutside>, public Outside {
 public:
  std::vector<std::string> calls;

  void showGameScreen() override { calls.push_back("screen"); }
  void setTextTable(std::vector<std::vector<std::string>>) override { calls.push_back("text"); }
  void message(const std::string& word, Ref<Unit> about) override {
    calls.push_back("message " + word + (about ? " " + about->kind() : std::string()));
  }
  void withdrawMessage(const std::string& word, Ref<Unit>) override {
    calls.push_back("withdraw " + word);
  }
  void announceMission(const std::string& word) override { calls.push_back("mission " + word); }
  void appearanceSign(ObjectRef at) override { calls.push_back("appear " + nameOf(at)); }
  void icon(const std::string& word, ObjectRef at) override {
    calls.push_back("icon " + word + " " + nameOf(at));
  }
  void effectArrow(ObjectRef from, ObjectRef to) override {
    calls.push_back("arrow " + nameOf(from) + " -> " + nameOf(to));
  }
  void carriedSign(const std::string& item, Ref<Unit>) override {
    calls.push_back("carry " + item);
  }
  void tileSign(Ref<Hex> tile) override { calls.push_back("tile " + nameOf(tile.object())); }
  // A bare stand-in under the tile, kept as the game keeps its sign, so that a test sees the
  // world take it away again.
  void baseSign(Hex& tile, const std::string& kind) override {
    calls.push_back("base " + kind + " " + tile.gameObject().name);
    dropSign(tile);
    signs_.push_back({tile.object(), tile.scene().create("Sign拠点 " + kind, tile.object())});
  }
  void spinBaseSign(Hex& tile) override { calls.push_back("spin " + tile.gameObject().name); }
  void removeBaseSign(Hex& tile) override {
    calls.push_back("unbase " + tile.gameObject().name);
    dropSign(tile);
  }
  ObjectRef baseSignOn(const Hex& tile) const {
    for (const auto& [at, sign] : signs_)
      if (at == tile.object() && sign) return sign;
    return {};
  }
  void switchButton() override { calls.push_back("switch button"); }
  void dashFollow(ObjectRef node) override { calls.push_back("dash follows " + nameOf(node)); }
  void dash(bool on) override { calls.push_back(on ? "dash on" : "dash off"); }
  void sound(const std::string& name) override { calls.push_back("sound " + name); }
  void ambientLoop(const std::string& name) override { calls.push_back("loop " + name); }
  void cameraFollow(ObjectRef node) override { calls.push_back("camera " + nameOf(node)); }
  void cameraJump(glm::vec3) override { calls.push_back("camera jump"); }
  void cameraGlide(glm::vec3, double) override { calls.push_back("camera glide"); }
  void save() override { calls.push_back("save"); }
  // Not written down: the world reads the store as the game does, so seeded saves come back.
  SavedWorld savedWorld() override { return readSavedWorld(engine().prefs(), engine().log); }

 private:
  void dropSign(Hex& tile) {
    std::vector<std::pair<ObjectRef, ObjectRef>> kept;
    for (auto& [at, sign] : signs_) {
      if (at == tile.object() && sign) tile.scene().destroy(sign);
      if (at != tile.object() && sign) kept.emplace_back(at, sign);
    }
    signs_ = std::move(kept);
  }
  std::vector<std::pair<ObjectRef, ObjectRef>> signs_;
  static std::string nameOf(const ObjectRef& o) { return o ? o->name : std::string("-"); }
};

}  // namespace tavuli::testing
