// A small world for unit tests, built in code: Manager, Map, Ui, Audio, Save and the camera rig
// (or, through the recording stand-in, Manager and Map alone), the five unit templates with their
// body, right hand and IK targets, the attached-object templates, grade materials, and a few
// tiles laid out on the real grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/hand_world.h"

namespace tavuli::test {

struct UnitWorld : handworld::WorldBase {
  std::vector<std::string> events;

  explicit UnitWorld(handworld::Through through = handworld::Through::Game) : WorldBase(7) {
    engine.onEvent = [this](const std::string& line) { events.push_back(line); };
    buildSingletons(through);
    if (through == handworld::Through::Game) {
      buildUi();
      buildAudio(audioObject);
    }
    buildTemplates();
    layers();
  }

  void buildUi() {
    ObjectRef text = scene.create("TextMessage");
    text->add<UiText>();
    ui->TextMessage = Ref<UiText>(text);
    ObjectRef baseSign = scene.create("Sign拠点");
    baseSign->SetActive(false);
    ObjectRef icon = scene.create("IconSign拠点", baseSign);
    icon->add<SpriteDisplay>();
    ui->Sign拠点 = baseSign;
    ui->IconSign拠点 = Ref<SpriteDisplay>(icon);
    ObjectRef carried = scene.create("Sign一時所有物");
    carried->SetActive(false);
    ObjectRef carriedIcon = scene.create("Icon", carried);
    carriedIcon->add<SpriteDisplay>();
    ui->Sign一時所有物 = carried;
    ui->IconSign一時所有物 = Ref<SpriteDisplay>(carriedIcon);
    ObjectRef dash = scene.create("Singダッシュ");
    dash->add<ParticleEffect>();
    ui->Singダッシュ = Ref<ParticleEffect>(dash);
    handworld::setKindIcons(*ui);
  }

  void buildAudio(ObjectRef audioObj) {
    audioObj->add<AudioSource>();
    audio->AudioSource = Ref<AudioSource>(audioObj);
    audio->AudioSource中 = Ref<AudioSource>(audioObj);
    audio->AudioSource小 = Ref<AudioSource>(audioObj);
    // Only the sounds these tests listen for.
    handworld::setClipsByWord(
        *audio, 8,
        {"人類", "草食動物", "肉食動物", "マンモス", "天候", "壁", "進化", "逃避", "振る"});
  }

  void buildTemplates() {
    // The right hand hangs from the body; copies of the attached templates have a part of their
    // own.
    handworld::buildUnitTemplates(scene, *manager, *map, {true, glm::vec3(0.0f)});
    handworld::buildAttachedTemplates(scene, *map, {glm::vec3(0.0f), glm::vec3(0.0f), true});
    map->Obj_密林 = handworld::makeTemplate(scene, "Obj_密林", glm::vec3(0.0f), true);
    map->Obj_神聖な場所 = handworld::makeTemplate(scene, "Obj_神聖な場所", glm::vec3(0.0f), true);
    handworld::addGradeMaterials(*map);
  }

  // The layer matrix of the game (a unit layer is stopped by the classes listed).
  void layers() {
    LayerMatrix& m = engine.physics.layers();
    const std::vector<std::string> hard = {"海", "Impassable"};
    auto block = [&](const std::string& layer, std::vector<std::string> extra) {
      for (const auto& c : hard) m.block(layer, c);
      for (const auto& c : extra) m.block(layer, c);
    };
    block("人類", {"極寒地", "寒冷地", "寒冷地_草", "オアシス"});
    block("人類_木材", {"極寒地", "寒冷地", "寒冷地_草", "オアシス"});
    block("人類_1", {"極寒地", "寒冷地", "寒冷地_草"});
    block("人類_2", {"極寒地"});
    block("人類_3", {});
    block("草食動物", {"極寒地", "オアシス"});
    block("草食動物_種子", {"極寒地", "オアシス"});
    block("草食動物_1", {"オアシス"});
    block("マンモス", {"極寒地", "オアシス"});
    block("マンモス_1", {"オアシス"});
    block("肉食動物", {"オアシス"});
  }

  // A tile at grid cell (c, r) with a code, stage and class, with a solid hexagon and a smaller
  // trigger child "ColHexTile", as the tile template has.
  Ref<Hex> tile(int c, int r, const std::string& code, const std::string& cls, int stage = 0) {
    Hex& h = handworld::makeGridHex(scene, *manager, {c, r}, code, stage);
    ObjectRef o = h.ThisTransform;
    o->layer = cls;
    handworld::addTileColliders(scene, o);
    Ref<Hex> ref(o);
    manager->SlotHexList.push_back(ref);
    engine.physics.markStaticDirty();
    return ref;
  }

  Ref<Unit> place(const std::string& name, Ref<Hex> on) { return map->Unit配置(name, on); }

  // Makes `u` the controlled unit without the switch's side effects.
  void control(Ref<Unit> u) {
    manager->slotUnit選択 = u;
    if (camera) camera->Transform追跡対象 = u->ThisTransform;
  }

  void startGame() { manager->boolゲーム開始 = true; }

  // Advances game time frame by frame at 60 frames a second.
  void run(double seconds) { handworld::runFrames(engine, seconds); }

  std::vector<std::string> soundsPlayed() const {
    std::vector<std::string> names;
    for (const auto& p : sound->plays) names.push_back(p.clip);
    return names;
  }
  bool played(const std::string& name) const {
    for (const auto& p : sound->plays)
      if (p.clip == name) return true;
    return false;
  }
  bool hasEvent(const std::string& line) const {
    for (const auto& e : events)
      if (e == line) return true;
    return false;
  }
};

}  // namespace tavuli::test
