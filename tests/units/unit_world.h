// A small world for unit tests, built in code: Manager, Map, Ui, Audio, Save and the camera rig,
// the five unit templates with their body, right hand and IK targets, the attached-object
// templates, grade materials, and a few tiles laid out on the real grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gamestate/manager.h"
#include "map/grid.h"
#include "map/hex.h"
#include "map/map.h"
#include "persistence/save.h"
#include "platform/engine.h"
#include "presentation/audio.h"
#include "presentation/camera_system.h"
#include "presentation/ik_controller.h"
#include "ui/ui.h"
#include "units/unit.h"

namespace tavuli::test {

inline MaterialPtr material(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

inline ClipPtr clip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(8, 0.0f);
  return c;
}

struct UnitWorld {
  RecordingAudio* sound = nullptr;
  std::unique_ptr<Engine> engine_;
  Engine& engine;
  Scene& scene;
  Manager* manager = nullptr;
  Map* map = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  CameraSystem* camera = nullptr;
  std::vector<std::string> events;

  static std::unique_ptr<Engine> makeEngine(RecordingAudio*& rec) {
    EngineBackends b;
    auto audio = std::make_unique<RecordingAudio>();
    rec = audio.get();
    b.audio = std::move(audio);
    return std::make_unique<Engine>(std::move(b), 7);
  }

  UnitWorld() : engine_(makeEngine(sound)), engine(*engine_), scene(engine.scene) {
    engine.onEvent = [this](const std::string& line) { events.push_back(line); };
    ObjectRef mgrObj = scene.create("Manager");
    manager = &mgrObj->add<Manager>();
    // Inactive, so the first frame does not start the whole game (no map table here); its
    // operations work all the same.
    mgrObj->SetActive(false);
    const Ref<Manager> mref(mgrObj);

    ObjectRef mapObj = scene.create("Map");
    map = &mapObj->add<Map>();
    map->Manager = mref;
    ObjectRef uiObj = scene.create("Ui");
    ui = &uiObj->add<Ui>();
    ui->Manager = mref;
    ObjectRef audioObj = scene.create("Audio");
    audio = &audioObj->add<Audio>();
    audio->Manager = mref;
    ObjectRef saveObj = scene.create("Save");
    saveObj->add<Save>().Manager = mref;
    ObjectRef camObj = scene.create("CameraSystem");
    camera = &camObj->add<CameraSystem>();
    camera->ThisTransform = camObj;
    camera->Manager = mref;
    ObjectRef lens = scene.create("MainCamera", camObj);
    camera->TransformCamera = lens;

    manager->Map = Ref<Map>(mapObj);
    manager->Ui = Ref<Ui>(uiObj);
    manager->Audio = Ref<Audio>(audioObj);
    manager->Save = Ref<Save>(saveObj);
    manager->CameraSystem = Ref<CameraSystem>(camObj);

    buildUi();
    buildAudio(audioObj);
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
    for (const char* k : {"人類", "草食動物", "肉食動物", "マンモス", "天候"}) {
      auto s = std::make_shared<Sprite>();
      s->name = std::string("Icon") + k;
      if (std::string(k) == "人類") ui->Icon人類 = s;
      if (std::string(k) == "草食動物") ui->Icon草食動物 = s;
      if (std::string(k) == "肉食動物") ui->Icon肉食動物 = s;
      if (std::string(k) == "マンモス") ui->Iconマンモス = s;
      if (std::string(k) == "天候") ui->Icon天候 = s;
    }
  }

  void buildAudio(ObjectRef audioObj) {
    audioObj->add<AudioSource>();
    audio->AudioSource = Ref<AudioSource>(audioObj);
    audio->AudioSource中 = Ref<AudioSource>(audioObj);
    audio->AudioSource小 = Ref<AudioSource>(audioObj);
    audio->AudioClipUnit人類 = clip("人類");
    audio->AudioClipUnit草食動物 = clip("草食動物");
    audio->AudioClipUnit肉食動物 = clip("肉食動物");
    audio->AudioClipUnitマンモス = clip("マンモス");
    audio->AudioClipUnit天候 = clip("天候");
    audio->AudioClipUi壁 = clip("壁");
    audio->AudioClipUi進化 = clip("進化");
    audio->AudioClip逃避 = clip("逃避");
    audio->AudioAction振る = clip("振る");
  }

  ObjectRef makeTemplate(const std::string& name) {
    ObjectRef o = scene.create(name);
    o->SetActive(false);
    scene.create("Part", o);
    return o;
  }

  // A unit template: root (Rigidbody, Unit), body (renderer, animator, IK), right hand, IK targets.
  Ref<Unit> makeUnitTemplate(const std::string& kind, const std::string& bodyName) {
    ObjectRef root = scene.create(kind);
    root->SetActive(false);
    root->layer = kind;
    root->add<Rigidbody>();
    Unit& u = root->add<Unit>();
    ObjectRef body = scene.create(bodyName, root);
    body->add<MeshRenderer>().material = material(kind + "0");
    Animator& anim = body->add<Animator>();
    anim.stateLengths = {{"Idle", 0},   {"Walk", 0}, {"Run", 0}, {"攻撃", 0.6},
                         {"獲得", 0.8}, {"死亡", 0}, {"運搬", 0}};
    body->add<IKController>();
    ObjectRef hand = scene.create("RightHand", body);
    u.ThisTransform右手 = hand;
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
    u.Manager = Ref<Manager>(manager->object());
    return Ref<Unit>(root);
  }

  void buildTemplates() {
    map->Unit人類 = makeUnitTemplate("人類", "Body");
    map->Unit草食動物 = makeUnitTemplate("草食動物", "Body");
    map->Unit肉食動物 = makeUnitTemplate("肉食動物", "Body");
    map->Unitマンモス = makeUnitTemplate("マンモス", "Body");
    map->Unit天候 = makeUnitTemplate("天候", "Cloud2");
    map->Obj_雨 = makeTemplate("Obj_雨");
    map->Obj天候乾燥 = makeTemplate("Obj天候乾燥");
    map->Obj天候熱波 = makeTemplate("Obj天候熱波");
    map->Obj天候寒波 = makeTemplate("Obj天候寒波");
    map->Obj_オーラ = makeTemplate("Obj_オーラ");
    map->Obj_木材 = makeTemplate("Obj_木材");
    map->Obj_肉 = makeTemplate("Obj_肉");
    map->Obj_マンモス肉 = makeTemplate("Obj_マンモス肉");
    map->Obj_収穫 = makeTemplate("Obj_収穫");
    map->Objこん棒 = makeTemplate("Objこん棒");
    map->Obj斧 = makeTemplate("Obj斧");
    map->Obj槍 = makeTemplate("Obj槍");
    map->Obj_密林 = makeTemplate("Obj_密林");
    map->Obj_神聖な場所 = makeTemplate("Obj_神聖な場所");
    for (int g = 0; g < 4; ++g)
      map->Material人類.push_back(material("Material人類" + std::to_string(g)));
    for (int g = 0; g < 2; ++g)
      map->Material草食動物.push_back(material("Material草食動物" + std::to_string(g)));
    for (int g = 0; g < 3; ++g)
      map->Materialマンモス.push_back(material("Materialマンモス" + std::to_string(g)));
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
    const grid::Cell cell{c, r};
    ObjectRef o = scene.create(grid::name(cell));
    o->setPosition(grid::centre(cell));
    o->layer = cls;
    Hex& h = o->add<Hex>();
    h.stringMapNum = code;
    h.int段階 = stage;
    h.ThisTransform = o;
    h.Manager = Ref<Manager>(manager->object());
    const std::array<glm::vec2, 6> corners = {glm::vec2{2, -1}, {2, 1},   {0, 2},
                                              {-2, 1},          {-2, -1}, {0, -2}};
    o->add<HexCollider>().corners = corners;
    ObjectRef trig = scene.create("ColHexTile", o);
    HexCollider& t = trig->add<HexCollider>();
    t.isTrigger = true;
    for (size_t i = 0; i < 6; ++i) t.corners[i] = corners[i] * 0.9f;
    Ref<Hex> ref(o);
    manager->SlotHexList.push_back(ref);
    engine.physics.markStaticDirty();
    return ref;
  }

  Ref<Unit> place(const std::string& name, Ref<Hex> on) { return map->Unit配置(name, on); }

  // Makes `u` the controlled unit without the switch's side effects.
  void control(Ref<Unit> u) {
    manager->slotUnit選択 = u;
    camera->Transform追跡対象 = u->ThisTransform;
  }

  void startGame() { manager->boolゲーム開始 = true; }

  // Advances game time frame by frame at 60 frames a second.
  void run(double seconds) {
    const double dt = 1.0 / 60.0;
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.frame(dt);
  }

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
