// A small world for the contact rules, built in code: Manager, Map, Ui, Audio, Save and the camera
// rig; the unit templates with body, right hand and IK targets; every prop, carried-object and sign
// template; a text table whose term r reads "T<r>"; one clip per sound, named by its sound word.
// Tiles are laid on the real grid and given their looks, so classes, props and the grass, tree and
// cold-tile lists behave as in the game. A trace records, in order, what a player notices:
// messages, missions, switches and sounds.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamestate/manager.h"
#include "map/grid.h"
#include "map/hex.h"
#include "map/map.h"
#include "persistence/save.h"
#include "platform/engine.h"
#include "presentation/audio.h"
#include "presentation/camera_system.h"
#include "presentation/ik_controller.h"
#include "ui/fade.h"
#include "ui/ui.h"
#include "units/invariants.h"
#include "units/rules_core.h"
#include "units/unit.h"

namespace tavuli::rulestest {

// Offsets that tell the carried things apart by where their signs start.
inline const glm::vec3 kHandOffset{0.5f, 1.0f, 0.0f};  // right hand under the unit
inline const glm::vec3 kHeldOffset{0.0f, 0.2f, 0.0f};  // a held object under the hand
inline const glm::vec3 kWoodOffset{0.0f, 1.5f, 0.5f};  // wood (and weather effects) on the unit
inline const glm::vec3 kCarrySignOffset{0.0f, 2.5f, 0.0f};  // seed / grain sign over the unit

inline MaterialPtr material(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

inline ClipPtr clip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(4, 0.0f);
  return c;
}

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

struct RulesWorld {
  RecordingAudio* sound = nullptr;
  std::unique_ptr<Engine> engine_;
  Engine& engine;
  Scene& scene;
  Manager* manager = nullptr;
  Map* map = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  CameraSystem* camera = nullptr;
  std::vector<std::string> trace_;
  size_t soundsSeen_ = 0;
  std::vector<std::string> rulesApplied;

  static std::unique_ptr<Engine> makeEngine(RecordingAudio*& rec) {
    EngineBackends b;
    auto audio = std::make_unique<RecordingAudio>();
    rec = audio.get();
    b.audio = std::move(audio);
    return std::make_unique<Engine>(std::move(b), 11);
  }

  RulesWorld() : engine_(makeEngine(sound)), engine(*engine_), scene(engine.scene) {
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
    rules::SetRuleObserver([this](const char* id) { rulesApplied.push_back(id); });

    ObjectRef mgrObj = scene.create("Manager");
    manager = &mgrObj->add<Manager>();
    // The world is built here, not by start-up: an inactive Manager never runs BeginGame.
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
    camera->TransformCamera = scene.create("MainCamera", camObj);

    manager->Map = Ref<Map>(mapObj);
    manager->Ui = Ref<Ui>(uiObj);
    manager->Audio = Ref<Audio>(audioObj);
    manager->Save = Ref<Save>(saveObj);
    manager->CameraSystem = Ref<CameraSystem>(camObj);

    buildUi();
    buildAudio();
    buildMap();
  }

  ~RulesWorld() { rules::SetRuleObserver({}); }

  // ------------------------------------------------------------------ construction

  ObjectRef makeTemplate(const std::string& name, glm::vec3 offset = glm::vec3(0.0f)) {
    ObjectRef o = scene.create(name);
    o->SetActive(false);
    o->node().localPosition = offset;
    return o;
  }

  ObjectRef makeSignTemplate(const std::string& name, bool fade) {
    ObjectRef o = makeTemplate(name);
    if (fade) {
      Fade& f = o->add<Fade>();
      f.ThisTransform = o;
      f.Manager = Ref<Manager>(manager->object());
    }
    return o;
  }

  void buildUi() {
    ObjectRef text = scene.create("TextMessage");
    text->add<UiText>();
    ui->TextMessage = Ref<UiText>(text);
    ObjectRef btn = scene.create("Btm右下");
    btn->add<RectTransform>();
    ui->Btm右下 = Ref<RectTransform>(btn);
    ObjectRef btnText = scene.create("TextBtmSwich");
    btnText->add<UiText>();
    ui->TextBtmSwich = Ref<UiText>(btnText);
    ObjectRef btnIcon = scene.create("IcomBtmSwich");
    btnIcon->add<UiImage>();
    ui->IcomBtmSwich = Ref<UiImage>(btnIcon);
    for (const char* name :
         {"TextMission", "TextMissionDis", "TextAchievement", "TextAchievement達成率"}) {
      ObjectRef o = scene.create(name);
      o->add<UiText>();
      if (std::string(name) == "TextMission") ui->TextMission = Ref<UiText>(o);
      if (std::string(name) == "TextMissionDis") ui->TextMissionDis = Ref<UiText>(o);
      if (std::string(name) == "TextAchievement") ui->TextAchievement = Ref<UiText>(o);
      if (std::string(name) == "TextAchievement達成率") ui->TextAchievement達成率 = Ref<UiText>(o);
    }

    ObjectRef baseSign = makeTemplate("Sign拠点");
    ObjectRef icon = scene.create("IconSign拠点", baseSign);
    icon->add<SpriteDisplay>();
    ui->Sign拠点 = baseSign;
    ui->IconSign拠点 = Ref<SpriteDisplay>(icon);
    ObjectRef carried = makeTemplate("Sign一時所有物", kCarrySignOffset);
    ObjectRef carriedIcon = scene.create("Icon", carried);
    carriedIcon->add<SpriteDisplay>();
    ui->Sign一時所有物 = carried;
    ui->IconSign一時所有物 = Ref<SpriteDisplay>(carriedIcon);
    ui->Sign破壊 = makeSignTemplate("Sign破壊", false);
    ui->Signヒット = makeSignTemplate("Signヒット", true);
    ui->Sign逃避 = makeSignTemplate("Sign逃避", true);
    ui->Sign効果方向 = makeSignTemplate("Sign効果方向", true);
    ui->Sign出現 = makeSignTemplate("Sign出現", true);
    ObjectRef dash = scene.create("Singダッシュ");
    dash->add<ParticleEffect>();
    ui->Singダッシュ = Ref<ParticleEffect>(dash);

    auto sprite = [](const std::string& n) {
      auto s = std::make_shared<Sprite>();
      s->name = n;
      return SpritePtr(s);
    };
    ui->Icon草食動物 = sprite("Icon草食動物");
    ui->Icon天候 = sprite("Icon天候");
    ui->Icon人類 = sprite("Icon人類");
    ui->Iconマンモス = sprite("Iconマンモス");
    ui->Icon肉食動物 = sprite("Icon肉食動物");
    ui->Icon種 = sprite("Icon種");
    ui->Icon穀物 = sprite("Icon穀物");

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
    audio->AudioClipUnit人類 = clip("人類");
    audio->AudioClipUnit草食動物 = clip("草食動物");
    audio->AudioClipUnit肉食動物 = clip("肉食動物");
    audio->AudioClipUnitマンモス = clip("マンモス");
    audio->AudioClipUnit天候 = clip("天候");
    audio->AudioClipWeather凍る = clip("凍る");
    audio->AudioClipWeather水滴 = clip("水滴");
    audio->AudioClipWeather乾燥 = clip("乾燥");
    audio->AudioClipObj草 = clip("草");
    audio->AudioClipUi動作 = clip("Ui動作");
    audio->AudioClipUi獲得 = clip("獲得");
    audio->AudioClipUi壁 = clip("壁");
    audio->AudioClipUi達成 = clip("達成");
    audio->AudioClipUi進化 = clip("進化");
    audio->AudioClip足音 = clip("足音");
    audio->AudioAction打撃 = clip("打撃");
    audio->AudioAction振る = clip("振る");
    audio->AudioClip逃避 = clip("逃避");
    audio->AudioClip破壊 = clip("破壊");
    audio->AudioClip作成 = clip("作成");
    for (const char* loop : {"荒野", "焚き火", "緑地", "雨", "海", "密林"}) {
      ObjectRef o = scene.create(std::string("ObjAudio") + loop);
      o->SetActive(false);
      const std::string l = loop;
      if (l == "荒野") audio->ObjAudio荒野 = o;
      if (l == "焚き火") audio->ObjAudio焚き火 = o;
      if (l == "緑地") audio->ObjAudio緑地 = o;
      if (l == "雨") audio->ObjAudio雨 = o;
      if (l == "海") audio->ObjAudio海 = o;
      if (l == "密林") audio->ObjAudio密林 = o;
    }
  }

  Ref<Unit> makeUnitTemplate(const std::string& kind, const std::string& bodyName) {
    ObjectRef root = makeTemplate(kind);
    root->layer = kind;
    root->add<Rigidbody>();
    Unit& u = root->add<Unit>();
    ObjectRef body = scene.create(bodyName, root);
    body->add<MeshRenderer>().material = material(kind + "0");
    Animator& anim = body->add<Animator>();
    anim.stateLengths = {{"Idle", 0},   {"Walk", 0}, {"Run", 0}, {"攻撃", 0.6},
                         {"獲得", 0.8}, {"死亡", 0}, {"運搬", 0}};
    body->add<IKController>();
    ObjectRef hand = scene.create("RightHand", root);
    hand->node().localPosition = kHandOffset;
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

  void buildMap() {
    map->Unit人類 = makeUnitTemplate("人類", "Body");
    map->Unit草食動物 = makeUnitTemplate("草食動物", "Body");
    map->Unit肉食動物 = makeUnitTemplate("肉食動物", "Body");
    map->Unitマンモス = makeUnitTemplate("マンモス", "Body");
    map->Unit天候 = makeUnitTemplate("天候", "Cloud2");
    map->Unit天候->ThisObjTransform->node().localPosition = {0.0f, 3.0f, 0.0f};

    map->Obj_雨 = makeTemplate("Obj_雨", kWoodOffset);
    map->Obj天候乾燥 = makeTemplate("Obj天候乾燥", kWoodOffset);
    map->Obj天候熱波 = makeTemplate("Obj天候熱波", kWoodOffset);
    map->Obj天候寒波 = makeTemplate("Obj天候寒波", kWoodOffset);
    map->Obj_オーラ = makeTemplate("Obj_オーラ");
    map->Obj_木材 = makeTemplate("Obj_木材", kWoodOffset);
    map->Obj_肉 = makeTemplate("Obj_肉", kHeldOffset);
    map->Obj_マンモス肉 = makeTemplate("Obj_マンモス肉", kHeldOffset);
    map->Obj_収穫 = makeTemplate("Obj_収穫", kHeldOffset);
    map->Objこん棒 = makeTemplate("Objこん棒", kHeldOffset);
    map->Obj斧 = makeTemplate("Obj斧", kHeldOffset);
    map->Obj槍 = makeTemplate("Obj槍", kHeldOffset);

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
    for (int g = 0; g < 4; ++g)
      map->Material人類.push_back(material("Material人類" + std::to_string(g)));
    for (int g = 0; g < 2; ++g)
      map->Material草食動物.push_back(material("Material草食動物" + std::to_string(g)));
    for (int g = 0; g < 3; ++g)
      map->Materialマンモス.push_back(material("Materialマンモス" + std::to_string(g)));

    ObjectRef sign = scene.create("SignEnterHex");
    sign->SetActive(false);
    sign->add<TextLabel>();
    map->SignEnterHex = sign;
    map->TextSignEnterHex = Ref<TextLabel>(sign);
  }

  // A tile at grid cell (c, r) with its code and stage, its look (prop, class, lists) and the
  // trigger child "ColHexTile". Call before start() so that its prop makes no sign.
  Ref<Hex> tile(int c, int r, const std::string& code, int stage = 0) {
    const grid::Cell cell{c, r};
    ObjectRef o = scene.create(grid::name(cell));
    o->setPosition(grid::centre(cell));
    Hex& h = o->add<Hex>();
    h.stringMapNum = code;
    h.int段階 = stage;
    h.intユニーク = int(manager->SlotHexList.size()) + 1;
    h.ThisTransform = o;
    h.Manager = Ref<Manager>(manager->object());
    o->add<MeshRenderer>();
    h.ThisRenderer = Ref<MeshRenderer>(o);
    const std::array<glm::vec2, 6> corners = {glm::vec2{2, -1}, {2, 1},   {0, 2},
                                              {-2, 1},          {-2, -1}, {0, -2}};
    o->add<HexCollider>().corners = corners;
    ObjectRef trig = scene.create("ColHexTile", o);
    HexCollider& t = trig->add<HexCollider>();
    t.isTrigger = true;
    for (size_t i = 0; i < 6; ++i) t.corners[i] = corners[i] * 0.9f;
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
  void run(double seconds) {
    const double dt = 1.0 / 60.0;
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.frame(dt);
  }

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
