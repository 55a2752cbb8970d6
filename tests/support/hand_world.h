// Pieces for the small worlds the suites build in code rather than from the scene description:
// named assets, an engine with recording audio, the singletons wired to one another (or only the
// Manager and Map with a recording outside), unit and carried-object templates, and tiles on the
// real grid with their colliders. Each suite's world keeps what it alone needs (offsets, extra
// templates, its own naming of clips).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/portable/recording_audio.h"
#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/looks/camera_system.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "support/recording_outside.h"
#include "support/shipped_scene.h"
#include "world/gamestate/manager.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/ik_controller.h"
#include "world/units/unit.h"

namespace tavuli::handworld {

inline MaterialPtr material(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

// A silent clip; its name is what the recording audio reports.
inline ClipPtr clip(const std::string& name, size_t samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->setSamples(std::vector<float>(samples, 0.0f));
  return c;
}

inline SpritePtr sprite(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

inline std::unique_ptr<Engine> recordingEngine(RecordingAudio*& rec, uint64_t seed) {
  EngineBackends b;
  auto audio = std::make_unique<RecordingAudio>();
  rec = audio.get();
  b.audio = std::move(audio);
  return std::make_unique<Engine>(std::move(b), seed);
}

// Every clip field of Audio, with its field name and the sound word it stands for.
struct ClipField {
  ClipPtr Audio::*field;
  const char* fieldName;
  const char* word;
};
inline constexpr ClipField kClipFields[] = {
    {&Audio::AudioClipUnit人類, "AudioClipUnit人類", "人類"},
    {&Audio::AudioClipUnit草食動物, "AudioClipUnit草食動物", "草食動物"},
    {&Audio::AudioClipUnit肉食動物, "AudioClipUnit肉食動物", "肉食動物"},
    {&Audio::AudioClipUnitマンモス, "AudioClipUnitマンモス", "マンモス"},
    {&Audio::AudioClipUnit天候, "AudioClipUnit天候", "天候"},
    {&Audio::AudioClipWeather凍る, "AudioClipWeather凍る", "凍る"},
    {&Audio::AudioClipWeather水滴, "AudioClipWeather水滴", "水滴"},
    {&Audio::AudioClipWeather乾燥, "AudioClipWeather乾燥", "乾燥"},
    {&Audio::AudioClipObj草, "AudioClipObj草", "草"},
    {&Audio::AudioClipUi動作, "AudioClipUi動作", "Ui動作"},
    {&Audio::AudioClipUi獲得, "AudioClipUi獲得", "獲得"},
    {&Audio::AudioClipUi壁, "AudioClipUi壁", "壁"},
    {&Audio::AudioClipUi達成, "AudioClipUi達成", "達成"},
    {&Audio::AudioClipUi進化, "AudioClipUi進化", "進化"},
    {&Audio::AudioClip足音, "AudioClip足音", "足音"},
    {&Audio::AudioAction打撃, "AudioAction打撃", "打撃"},
    {&Audio::AudioAction振る, "AudioAction振る", "振る"},
    {&Audio::AudioClip逃避, "AudioClip逃避", "逃避"},
    {&Audio::AudioClip破壊, "AudioClip破壊", "破壊"},
    {&Audio::AudioClip作成, "AudioClip作成", "作成"},
};

// Gives the clip fields whose sound words are listed (all, when none are) a clip named by its word.
inline void setClipsByWord(Audio& audio, size_t samples,
                           const std::vector<std::string>& only = {}) {
  for (const ClipField& c : kClipFields) {
    bool wanted = only.empty();
    for (const auto& w : only) wanted = wanted || w == c.word;
    if (wanted) audio.*c.field = clip(c.word, samples);
  }
}

// Every ambient loop field of Audio, with its object name.
struct LoopField {
  ObjectRef Audio::*field;
  const char* objectName;
};
inline constexpr LoopField kLoopFields[] = {
    {&Audio::ObjAudio荒野, "ObjAudio荒野"}, {&Audio::ObjAudio焚き火, "ObjAudio焚き火"},
    {&Audio::ObjAudio緑地, "ObjAudio緑地"}, {&Audio::ObjAudio雨, "ObjAudio雨"},
    {&Audio::ObjAudio海, "ObjAudio海"},     {&Audio::ObjAudio密林, "ObjAudio密林"},
};

// The icons of the five unit kinds, each sprite named as its field.
inline void setKindIcons(Ui& ui) {
  ui.Icon人類 = sprite("Icon人類");
  ui.Icon草食動物 = sprite("Icon草食動物");
  ui.Icon肉食動物 = sprite("Icon肉食動物");
  ui.Iconマンモス = sprite("Iconマンモス");
  ui.Icon天候 = sprite("Icon天候");
}
// The icons of what a unit carries over its head.
inline void setCarryIcons(Ui& ui) {
  ui.Icon種 = sprite("Icon種");
  ui.Icon穀物 = sprite("Icon穀物");
}

// The base sign the world's outside keeps over `tile`: the game's or the recording stand-in's.
inline ObjectRef baseSignOn(const Manager& manager, const Hex& tile) {
  if (const auto* recorded = manager.gameObject().get<testing::RecordingOutside>())
    return recorded->baseSignOn(tile);
  const GameOutside* game = manager.gameObject().get<GameOutside>();
  return game ? game->baseSignOn(tile) : ObjectRef{};
}

// What the world's call table reaches: the game's Ui, Audio, CameraSystem and Save, or only a
// recording stand-in that writes each call down.
enum class Through { Game, Recording };

// Where the game's interface comes from: an empty Ui that the suite wires with the few parts it
// needs, or the interface built from the shipped resources/scene/ui.json.
enum class UiFrom { Hand, Shipped };

// Manager and Map; through the game, also Ui, Audio, Save and the camera rig, each pointing at
// the others as the scene wires them. The Manager is inactive, so the first frame does not start
// the whole game (there is no map table); its operations work all the same.
struct Singletons {
  Manager* manager = nullptr;
  Map* map = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  CameraSystem* camera = nullptr;
  ObjectRef audioObject;
  testing::RecordingOutside* recorded = nullptr;  // through the recording stand-in only
};
inline Singletons buildSingletons(Scene& scene, Through through, UiFrom uiFrom = UiFrom::Hand) {
  Singletons s;
  ObjectRef mgrObj = scene.create("Manager");
  s.manager = &mgrObj->add<Manager>();
  mgrObj->SetActive(false);
  const Ref<Manager> mref(mgrObj);
  ObjectRef mapObj = scene.create("Map");
  s.map = &mapObj->add<Map>();
  s.map->Manager = mref;
  s.manager->Map = Ref<Map>(mapObj);
  if (through == Through::Recording) {
    s.recorded = &mgrObj->add<testing::RecordingOutside>();
    return s;
  }
  // The interface binds to the outside on the Manager's object, so it is there first.
  GameOutside& outside = mgrObj->add<GameOutside>();
  ObjectRef uiObj;
  if (uiFrom == UiFrom::Hand) {
    uiObj = scene.create("Ui");
    s.ui = &uiObj->add<Ui>();
    s.ui->Manager = mref;
    s.ui->Outside = Ref<GameOutside>(mgrObj);
  }
  ObjectRef audioObj = scene.create("Audio");
  s.audio = &audioObj->add<Audio>();
  s.audio->Manager = mref;
  s.audioObject = audioObj;
  ObjectRef saveObj = scene.create("Save");
  saveObj->add<Save>().Manager = mref;
  ObjectRef camObj = scene.create("CameraSystem");
  s.camera = &camObj->add<CameraSystem>();
  s.camera->ThisTransform = camObj;
  s.camera->Manager = mref;
  s.camera->TransformCamera = scene.create("MainCamera", camObj);

  if (uiObj) outside.Ui = Ref<Ui>(uiObj);
  outside.Audio = Ref<Audio>(audioObj);
  outside.Save = Ref<Save>(saveObj);
  outside.CameraSystem = Ref<CameraSystem>(camObj);
  return s;
}

// An engine with recording audio and the singletons of a hand-built world. The world that
// derives from it calls buildSingletons() once its own hooks are in place.
struct WorldBase : Singletons {
  RecordingAudio* sound = nullptr;
  std::unique_ptr<Engine> engine_;
  Engine& engine;
  Scene& scene;

  explicit WorldBase(uint64_t seed)
      : engine_(recordingEngine(sound, seed)), engine(*engine_), scene(engine.scene) {}
  void buildSingletons(Through through = Through::Game, UiFrom uiFrom = UiFrom::Hand) {
    static_cast<Singletons&>(*this) = handworld::buildSingletons(scene, through, uiFrom);
    if (through != Through::Game || uiFrom != UiFrom::Shipped) return;
    shipped::build(engine, {"scene/ui.json", {}, {{"Manager", manager->object()}}});
    ObjectRef uiObj = scene.find("Ui");
    ui = uiObj ? uiObj->get<Ui>() : nullptr;
    EXPECT_TRUE(ui) << "ui.json builds no Ui";
    manager->gameObject().get<GameOutside>()->Ui = Ref<Ui>(uiObj);
  }
  ObjectRef baseSignOn(const Ref<Hex>& tile) const {
    return handworld::baseSignOn(*manager, *tile);
  }
};

// An inactive template object at `offset` from whatever it is attached to; `withPart` gives it
// a child, so that copies have a tree of their own.
inline ObjectRef makeTemplate(Scene& scene, const std::string& name,
                              glm::vec3 offset = glm::vec3(0.0f), bool withPart = false) {
  ObjectRef o = scene.create(name);
  o->SetActive(false);
  o->node().localPosition = offset;
  if (withPart) scene.create("Part", o);
  return o;
}

// Where a unit template's right hand hangs: from the body, or from the root at an offset.
struct HandPlacement {
  bool onBody = true;
  glm::vec3 offset{0.0f};
};

// A unit template: root (Rigidbody, Unit), body (renderer, animator, IK), right hand, IK targets.
inline Ref<Unit> makeUnitTemplate(Scene& scene, Manager& manager, const std::string& kind,
                                  const std::string& bodyName, const HandPlacement& hand) {
  ObjectRef root = makeTemplate(scene, kind);
  root->layer = kind;
  root->add<Rigidbody>();
  Unit& u = root->add<Unit>();
  ObjectRef body = scene.create(bodyName, root);
  body->add<MeshRenderer>().material = material(kind + "0");
  Animator& anim = body->add<Animator>();
  anim.stateLengths = {{"Idle", 0},   {"Walk", 0}, {"Run", 0}, {"攻撃", 0.6},
                       {"獲得", 0.8}, {"死亡", 0}, {"運搬", 0}};
  body->add<IKController>();
  ObjectRef handObj = scene.create("RightHand", hand.onBody ? body : root);
  handObj->node().localPosition = hand.offset;
  u.ThisTransform右手 = handObj;
  u.IK木材右手 = scene.create("IK木材右手", root);
  u.IK木材左手 = scene.create("IK木材左手", root);
  u.IK肉右手 = scene.create("IK肉右手", root);
  u.IK武器右手 = scene.create("IK武器右手", root);
  u.ThisRenderer = Ref<MeshRenderer>(body);
  u.ThisTransform = root;
  u.ThisRigidbody = Ref<Rigidbody>(root);
  u.ThisAnimator = Ref<Animator>(body);
  u.ThisIKController = Ref<IKController>(body);
  u.ThisObjTransform = body;
  u.Manager = Ref<Manager>(manager.object());
  return Ref<Unit>(root);
}

// The Map's five unit templates; the weather's body is "Cloud2", as in the game.
inline void buildUnitTemplates(Scene& scene, Manager& manager, Map& map,
                               const HandPlacement& hand) {
  map.Unit人類 = makeUnitTemplate(scene, manager, "人類", "Body", hand);
  map.Unit草食動物 = makeUnitTemplate(scene, manager, "草食動物", "Body", hand);
  map.Unit肉食動物 = makeUnitTemplate(scene, manager, "肉食動物", "Body", hand);
  map.Unitマンモス = makeUnitTemplate(scene, manager, "マンモス", "Body", hand);
  map.Unit天候 = makeUnitTemplate(scene, manager, "天候", "Cloud2", hand);
}

// Where the attached templates sit on their unit: weather effects and wood on the body, held
// things under the hand.
struct AttachedLook {
  glm::vec3 onUnit{0.0f};
  glm::vec3 held{0.0f};
  bool withPart = false;
};

// The templates a unit wears or carries: weather effects, aura, wood, meat, harvest, weapons.
inline void buildAttachedTemplates(Scene& scene, Map& map, const AttachedLook& look) {
  auto make = [&](const char* name, glm::vec3 offset) {
    return makeTemplate(scene, name, offset, look.withPart);
  };
  map.Obj_雨 = make("Obj_雨", look.onUnit);
  map.Obj天候乾燥 = make("Obj天候乾燥", look.onUnit);
  map.Obj天候熱波 = make("Obj天候熱波", look.onUnit);
  map.Obj天候寒波 = make("Obj天候寒波", look.onUnit);
  map.Obj_オーラ = make("Obj_オーラ", glm::vec3(0.0f));
  map.Obj_木材 = make("Obj_木材", look.onUnit);
  map.Obj_肉 = make("Obj_肉", look.held);
  map.Obj_マンモス肉 = make("Obj_マンモス肉", look.held);
  map.Obj_収穫 = make("Obj_収穫", look.held);
  map.Objこん棒 = make("Objこん棒", look.held);
  map.Obj斧 = make("Obj斧", look.held);
  map.Obj槍 = make("Obj槍", look.held);
}

// The materials of the grades of humans (4), herbivores (2) and mammoths (3).
inline void addGradeMaterials(Map& map) {
  for (int g = 0; g < 4; ++g)
    map.Material人類.push_back(material("Material人類" + std::to_string(g)));
  for (int g = 0; g < 2; ++g)
    map.Material草食動物.push_back(material("Material草食動物" + std::to_string(g)));
  for (int g = 0; g < 3; ++g)
    map.Materialマンモス.push_back(material("Materialマンモス" + std::to_string(g)));
}

// A tile object at grid cell `cell`, named and placed as the game does, with its Hex.
inline Hex& makeGridHex(Scene& scene, Manager& manager, grid::Cell cell, const std::string& code,
                        int stage) {
  ObjectRef o = scene.create(grid::name(cell));
  o->setPosition(grid::centre(cell));
  Hex& h = o->add<Hex>();
  h.stringMapNum = code;
  h.int段階 = stage;
  h.ThisTransform = o;
  h.Manager = Ref<Manager>(manager.object());
  return h;
}

// A solid hexagon and a smaller trigger child "ColHexTile", as the tile template has.
inline void addTileColliders(Scene& scene, ObjectRef tile) {
  const std::array<glm::vec2, 6> corners = {glm::vec2{2, -1}, {2, 1},   {0, 2},
                                            {-2, 1},          {-2, -1}, {0, -2}};
  tile->add<HexCollider>().corners = corners;
  ObjectRef trig = scene.create("ColHexTile", tile);
  HexCollider& t = trig->add<HexCollider>();
  t.isTrigger = true;
  for (size_t i = 0; i < 6; ++i) t.corners[i] = corners[i] * 0.9f;
}

// Advances game time frame by frame at 60 frames a second.
inline void runFrames(Engine& engine, double seconds) {
  const double dt = 1.0 / 60.0;
  for (double t = 0; t < seconds - 1e-9; t += dt) engine.frame(dt);
}

}  // namespace tavuli::handworld
