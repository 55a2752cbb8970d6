// A small world for the contact rules, built in code: Manager, Map, Audio, Save and the camera
// rig, with the interface (its texts, buttons, signs and icons) built from the shipped
// resources/scene/ui.json; the unit templates with body, right hand and IK targets; every prop and
// carried-object template; a text table whose term r reads "T<r>"; one clip per sound, named by its
// sound word. Tiles are laid on the real grid and given their looks, so classes, props and the
// grass, tree and cold-tile lists behave as in the game. A trace records, in order, what a player
// notices: messages, missions, switches and sounds.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/fade.h"
#include "game/ui/ui.h"
#include "support/hand_world.h"
#include "support/invariants.h"
#include "world/units/rules_core.h"

namespace tavuli::rulestest {

// Offsets that tell the carried things apart by where their signs start.
inline const glm::vec3 kHandOffset{0.5f, 1.0f, 0.0f};  // right hand under the unit
inline const glm::vec3 kHeldOffset{0.0f, 0.2f, 0.0f};  // a held object under the hand
inline const glm::vec3 kWoodOffset{0.0f, 1.5f, 0.5f};  // wood (and weather effects) on the unit

using handworld::material;

// The colour mark-up and a coloured name as messages show them.
inline std::string coloured(const std::string& name) {
  return "<color=#6F514C>" + name + "</color>";
}
inline std::string term(int line) {
  return "T" + std::to_string(line);
}
// The event line of a two-line message: the event words, then the coloured name.
inline std::string msg(const std::string& head, const std::string& name) {
  return "message " + head + "\\n" + coloured(name);
}

struct RulesWorld : handworld::WorldBase {
  std::vector<std::string> trace_;
  size_t soundsSeen_ = 0;
  std::vector<std::string> rulesApplied;

  RulesWorld() : WorldBase(11) {
    engine.onEvent = [this](const std::string& line) {
      takeSounds();
      // The rate and goal lines depend on the other counters; the trace keeps what a row decides.
      if (line.rfind("goal ", 0) == 0 || line == "save") return;
      if (line.rfind("mission ", 0) == 0) {
        trace_.push_back(line.substr(0, line.rfind(' ')));
        return;
      }
      trace_.push_back(line);
    };

    // The world is built here, not by start-up: an inactive Manager never runs BeginGame.
    buildSingletons(handworld::Through::Game, handworld::UiFrom::Shipped);
    manager->onRuleApplied = [this](const char* id) { rulesApplied.push_back(id); };

    buildUi();
    buildAudio();
    buildMap();
  }

  // ------------------------------------------------------------------ construction

  ObjectRef makeTemplate(const std::string& name, glm::vec3 offset = glm::vec3(0.0f)) {
    return handworld::makeTemplate(scene, name, offset);
  }

  // The interface is the shipped one (resources/scene/ui.json); only its text table is the
  // test's own.
  void buildUi() {
    // Term r is "T<r>", text r is "D<r>": names in messages read as the line they come from.
    ui->DataTextArray.assign(2, std::vector<std::string>(71));
    for (int r = 0; r < 71; ++r) {
      ui->DataTextArray[0][size_t(r)] = term(r);
      ui->DataTextArray[1][size_t(r)] = "D" + std::to_string(r);
    }
  }

  void buildAudio() {
    // Three sources, as the scene has them.
    ObjectRef main = scene.create("AudioSource");
    ObjectRef mid = scene.create("AudioSource中");
    ObjectRef small = scene.create("AudioSource小");
    main->add<AudioSource>();
    mid->add<AudioSource>();
    small->add<AudioSource>();
    audio->AudioSource = Ref<AudioSource>(main);
    audio->AudioSource中 = Ref<AudioSource>(mid);
    audio->AudioSource小 = Ref<AudioSource>(small);
    // Each clip is named by its own sound word ("消失" plays "Ui動作", "樹木" plays "破壊").
    handworld::setClipsByWord(*audio, 4);
    for (const auto& loop : handworld::kLoopFields) {
      ObjectRef o = scene.create(loop.objectName);
      o->SetActive(false);
      audio->*loop.field = o;
    }
  }

  void buildMap() {
    // The right hand hangs from the unit at an offset; the cloud floats over the weather unit.
    handworld::buildUnitTemplates(scene, *manager, *map, {false, kHandOffset});
    map->Unit天候->ThisObjTransform->node().localPosition = {0.0f, 3.0f, 0.0f};
    handworld::buildAttachedTemplates(scene, *map, {kWoodOffset, kHeldOffset, false});

    map->Obj_焚き火 = makeTemplate("Obj_焚き火");
    map->Obj_屋根 = makeTemplate("Obj_屋根");
    map->Obj_屋根マンモス = makeTemplate("Obj_屋根マンモス");
    map->Obj_樹木 = makeTemplate("Obj_樹木");
    map->Obj_草 = makeTemplate("Obj_草");
    map->Obj_穀物 = makeTemplate("Obj_穀物");
    map->Obj_密林 = makeTemplate("Obj_密林");
    map->Obj_神聖な場所 = makeTemplate("Obj_神聖な場所");
    map->Obj_高地 = makeTemplate("Obj_高地");
    map->Obj_高地温暖 = makeTemplate("Obj_高地温暖");
    map->Obj_砂漠 = makeTemplate("Obj_砂漠");
    map->Obj_極寒 = makeTemplate("Obj_極寒");
    map->Obj_熱波 = makeTemplate("Obj_熱波");
    map->Obj_オアシス = makeTemplate("Obj_オアシス");

    map->MaterialGreen = material("MaterialGreen");
    map->Material密林 = material("Material密林");
    map->HexGreenPlain = material("HexGreenPlain");
    map->MaterialBrown = material("MaterialBrown");
    map->MaterialBlue = material("MaterialBlue");
    map->MaterialYellow = material("MaterialYellow");
    map->MaterialWhite = material("MaterialWhite");
    map->MaterialCold = material("MaterialCold");
    map->Material氷河 = material("Material氷河");
    map->MaterialSpecial = material("MaterialSpecial");
    handworld::addGradeMaterials(*map);

    ObjectRef sign = scene.create("SignEnterHex");
    sign->SetActive(false);
    sign->add<TextLabel>();
    map->SignEnterHex = sign;
    map->TextSignEnterHex = Ref<TextLabel>(sign);
  }

  // A tile at grid cell (c, r) with its code and stage, its look (prop, class, lists) and the
  // trigger child "ColHexTile". Call before start() so that its prop makes no sign.
  Ref<Hex> tile(int c, int r, const std::string& code, int stage = 0) {
    Hex& h = handworld::makeGridHex(scene, *manager, {c, r}, code, stage);
    ObjectRef o = h.ThisTransform;
    h.intユニーク = int(manager->SlotHexList.size()) + 1;
    o->add<MeshRenderer>();
    h.ThisRenderer = Ref<MeshRenderer>(o);
    handworld::addTileColliders(scene, o);
    engine.physics.markStaticDirty();
    Ref<Hex> ref(o);
    manager->SlotHexList.push_back(ref);
    if (code == "91") manager->slotHex神聖な場所 = ref;
    if (code == "92") manager->slotHex発祥 = ref;
    h.Setビジュアル();
    return ref;
  }

  void start() { manager->boolゲーム開始 = true; }

  // ------------------------------------------------------------------ units

  // Places a unit carrying `state`. It is neither based nor controlled and has entered no tile.
  Ref<Unit> spawn(const std::string& placement, Ref<Hex> on, int state = 0) {
    Ref<Unit> u = map->Unit配置(placement, on);
    if (u) {
      u->int一時変化 = state;
      u->Setビジュアル();
    }
    return u;
  }

  // A unit based on `on`, as a unit not under control takes its base: by its first contact.
  Ref<Unit> based(const std::string& placement, Ref<Hex> on, int state = 0) {
    Ref<Unit> u = spawn(placement, on, state);
    touch(u, on);
    return u;
  }

  // The controlled unit, standing on `from` (entered, not based): the camera follows it.
  Ref<Unit> controlled(const std::string& placement, Ref<Hex> from, int state = 0) {
    Ref<Unit> u = spawn(placement, from, state);
    manager->slotUnit選択 = u;
    camera->Transform追跡対象 = u->ThisTransform;
    u->SlotHexEnter = from;  // it has taken in the tile it was placed on
    return u;
  }

  ObjectRef trigger(Ref<Hex> t) { return t.object()->findChild("ColHexTile"); }

  // The unit's trigger begins to touch the tile's trigger.
  void touch(Ref<Unit> u, Ref<Hex> t) { u->ContactBegin(*trigger(t)); }

  // The controlled unit walks off its tile onto `t`: the contact with the old tile ends first, and
  // the entry is traced from a clean trace.
  void walkOnto(Ref<Unit> u, Ref<Hex> t) {
    if (u->SlotHexEnter) u->ContactEnd(*trigger(u->SlotHexEnter));
    glm::vec3 p = t.object()->position();
    p.z += grid::kStandingOffsetZ;
    u.object()->setPosition(p);
    clearTrace();
    u->ContactBegin(*trigger(t));
  }

  // Like walkOnto, without leaving a tile first: the automatic switch stays disarmed.
  void stepOnto(Ref<Unit> u, Ref<Hex> t) {
    glm::vec3 p = t.object()->position();
    p.z += grid::kStandingOffsetZ;
    u.object()->setPosition(p);
    clearTrace();
    u->ContactBegin(*trigger(t));
  }

  // ------------------------------------------------------------------ what happened

  // Where the seed / grain sign starts over its unit: the shipped template's offset.
  glm::vec3 carrySignOffset() const { return ui->Sign一時所有物->node().localPosition; }

  void takeSounds() {
    for (; soundsSeen_ < sound->plays.size(); ++soundsSeen_)
      trace_.push_back("sound " + sound->plays[soundsSeen_].clip);
  }
  void clearTrace() {
    takeSounds();
    trace_.clear();
    rulesApplied.clear();
    effectsSeen_ = scene.findAll("Sign効果方向(Clone)").size();
  }
  std::vector<std::string> trace() {
    takeSounds();
    return trace_;
  }
  std::string lastRule() const {
    return rulesApplied.empty() ? std::string() : rulesApplied.back();
  }

  struct EffectSign {
    glm::vec3 from;
    ObjectRef target;
  };
  size_t effectsSeen_ = 0;
  std::vector<EffectSign> effects() const {
    std::vector<EffectSign> out;
    const std::vector<ObjectRef> all = scene.findAll("Sign効果方向(Clone)");
    for (size_t i = effectsSeen_; i < all.size(); ++i) {
      const Fade* f = all[i]->get<Fade>();
      out.push_back({all[i]->position(), f ? f->slotTransform対象 : ObjectRef{}});
    }
    return out;
  }
  size_t count(const std::string& objectName) const { return scene.findAll(objectName).size(); }

  // Advances game time frame by frame at 60 frames a second.
  void run(double seconds) { handworld::runFrames(engine, seconds); }

  std::string message() const { return ui->TextMessage->text; }
  std::vector<std::string> invariants() const { return CheckInvariants(*manager); }
};

// Fails the test with the broken invariants, if any.
#define EXPECT_WORLD_CONSISTENT(w)                                     \
  do {                                                                 \
    const std::vector<std::string> broken_ = (w).invariants();         \
    EXPECT_TRUE(broken_.empty()) << ::testing::PrintToString(broken_); \
  } while (0)

}  // namespace tavuli::rulestest
