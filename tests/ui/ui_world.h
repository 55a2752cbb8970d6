// A small world for the interface and sound tests: an engine with recording audio and fake
// services, a Manager, the Ui with its canvases, texts and sign templates, the Map's tile info
// sign, a camera rig and the Audio with its sources, loops and named clips. The text table has
// terms "語N" and texts "説明N", so expected texts can be written from line numbers.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backends/portable/recording_audio.h"
#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/looks/camera_system.h"
#include "game/ui/billboard.h"
#include "game/ui/button.h"
#include "game/ui/fade.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "support/hand_world.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli::testing {

inline std::string termOf(int line) {
  return "語" + std::to_string(line);
}
inline std::string textOf(int line) {
  return "説明" + std::to_string(line);
}

class UiWorld : public ::testing::Test {
 protected:
  static constexpr float kCanvasWidth = 1280.0f;
  static constexpr double kFrame = 1.0 / 60.0;

  UiWorld() : engine(makeBackends()) {
    Scene& s = engine.scene;
    manager = &s.create("Manager")->add<Manager>();

    // Audio: three sources, six loops and one named clip per field.
    ObjectRef audioObj = s.create("Audio");
    audio = &audioObj->add<Audio>();
    audio->Manager = Ref<Manager>(manager);
    audio->AudioSource = Ref<AudioSource>(&s.create("AudioSource", audioObj)->add<AudioSource>());
    audio->AudioSource中 =
        Ref<AudioSource>(&s.create("AudioSource中", audioObj)->add<AudioSource>());
    audio->AudioSource小 =
        Ref<AudioSource>(&s.create("AudioSource小", audioObj)->add<AudioSource>());
    for (const auto& [field, name] : handworld::kLoopFields) {
      ObjectRef loop = s.create(name, audioObj);
      loop->add<LoopingSound>().clip = clip(std::string("Loop") + name);
      loop->SetActive(false);
      audio->*field = loop;
    }
    // Each clip is named by its field.
    for (const auto& c : handworld::kClipFields) audio->*c.field = clip(c.fieldName);

    // Camera rig.
    ObjectRef rigObj = s.create("CameraSystem");
    rig = &rigObj->add<CameraSystem>();
    rig->ThisTransform = rigObj;
    rig->Manager = Ref<Manager>(manager);
    rig->TransformCamera = s.create("Camera", rigObj);
    rig->TransformCamera->node().localPosition = {0, 20, -20};

    // Map: only the tile info sign matters here.
    ObjectRef mapObj = s.create("Map");
    map = &mapObj->add<Map>();
    map->SignEnterHex = s.create("SignEnterHex");
    map->SignEnterHex->SetActive(false);
    map->TextSignEnterHex = Ref<TextLabel>(&map->SignEnterHex->add<TextLabel>());

    buildUi();

    GameOutside& outside = manager->gameObject().add<GameOutside>();
    outside.Ui = Ref<Ui>(ui);
    outside.Audio = Ref<Audio>(audio);
    outside.CameraSystem = Ref<CameraSystem>(rig);
    // Start-up runs without the map (the map tests cover it); the Map joins afterwards.
    manager->BeginGame();
    manager->Map = Ref<Map>(map);
    recording->plays.clear();
    events.clear();
  }

  // --- helpers ---
  static ClipPtr clip(const std::string& name) { return handworld::clip(name, 16); }

  Ref<Unit> makeUnit(const std::string& kind, int grade = 0, int state = 0,
                     glm::vec3 at = {0, 0, 0}) {
    ObjectRef obj = engine.scene.create(kind);
    obj->SetActive(false);  // the tests drive the interface, not movement
    Unit& u = obj->add<Unit>();
    u.int外見 = grade;
    u.int一時変化 = state;
    u.ThisTransform = obj;
    u.Manager = Ref<Manager>(manager);
    obj->setPosition(at);
    if (kind == "天候") {
      ObjectRef body = engine.scene.create("Cloud2", obj);
      body->node().localPosition = {0, 4, 0};
    }
    return Ref<Unit>(&u);
  }

  Ref<Hex> makeHex(const std::string& code, int stage, glm::vec3 at = {8, 0, 6}) {
    ObjectRef obj = engine.scene.create("Hex" + code + "_" + std::to_string(stage));
    obj->SetActive(false);
    Hex& h = obj->add<Hex>();
    h.stringMapNum = code;
    h.int段階 = stage;
    h.ThisTransform = obj;
    obj->setPosition(at);
    return Ref<Hex>(&h);
  }

  void run(double seconds) { handworld::runFrames(engine, seconds); }

  size_t clones(const std::string& templ) const {
    return engine.scene.findAll(templ + "(Clone)").size();
  }

  bool heard(const std::string& clipName) const {
    for (const auto& p : recording->plays)
      if (p.clip == clipName) return true;
    return false;
  }

  bool sawEvent(const std::string& line) const {
    for (const auto& e : events)
      if (e == line) return true;
    return false;
  }

  RecordingAudio* recording = nullptr;
  FakeServices* services = nullptr;
  MemoryResources* resources = nullptr;
  std::vector<std::string> events;
  Engine engine;
  Manager* manager = nullptr;
  Ui* ui = nullptr;
  Audio* audio = nullptr;
  Map* map = nullptr;
  CameraSystem* rig = nullptr;

 private:
  EngineBackends makeBackends() {
    EngineBackends b;
    auto rec = std::make_unique<RecordingAudio>();
    recording = rec.get();
    b.audio = std::move(rec);
    auto svc = std::make_unique<FakeServices>();
    services = svc.get();
    svc->dataPath = "/appdata";
    b.services = std::move(svc);
    auto res = std::make_unique<MemoryResources>();
    resources = res.get();
    std::string csv;
    for (int line = 0; line < 71; ++line) csv += termOf(line) + "," + textOf(line) + "\n";
    res->texts["TextRemake - ja"] = csv;
    b.resources = std::move(res);
    return b;
  }

  Ref<RectTransform> rect(const std::string& name, ObjectRef parent, glm::vec2 pos,
                          glm::vec2 size) {
    ObjectRef obj = engine.scene.create(name, parent);
    RectTransform& r = obj->add<RectTransform>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return Ref<RectTransform>(obj);
  }

  Ref<UiText> uiText(const std::string& name, ObjectRef parent) {
    ObjectRef obj = rect(name, parent, {0, 0}, {300, 60}).object();
    obj->add<UiText>();
    return Ref<UiText>(obj);
  }

  void addButton(const std::string& name, ObjectRef parent) {
    ObjectRef obj = rect(name, parent, {0, 0}, {100, 50}).object();
    obj->add<UiButton>();
    obj->add<button>().Outside = Ref<GameOutside>(manager->object());
  }

  ObjectRef signTemplate(const std::string& name, bool fade) {
    ObjectRef obj = engine.scene.create(name);
    obj->SetActive(false);
    obj->add<SpriteDisplay>();
    if (fade) {
      Fade& f = obj->add<Fade>();
      f.ThisTransform = obj;
      f.Manager = Ref<Manager>(manager);
    }
    return obj;
  }

  void buildUi() {
    Scene& s = engine.scene;
    ObjectRef uiObj = s.create("Ui");
    ui = &uiObj->add<Ui>();
    ui->Manager = Ref<Manager>(manager);
    ui->Outside = Ref<GameOutside>(manager->object());

    ObjectRef game = s.create("Canvasゲーム");
    game->add<Canvas>();
    game->add<RectTransform>().sizeDelta = {kCanvasWidth, 720};
    ui->Canvasゲーム = game;
    ui->Canvas = Ref<RectTransform>(game);
    ObjectRef menu = s.create("Canvasメニュー");
    menu->add<Canvas>();
    menu->add<RectTransform>().sizeDelta = {kCanvasWidth, 720};
    ui->Canvasメニュー = menu;

    ui->TextMission = uiText("TextMission", game);
    ui->TextMissionDis = uiText("TextMissionDis", game);
    ui->TextMessage = uiText("TextMessage", game);
    ui->BoxAchievement = rect("BoxAchievement", game, {0, 0}, {500, 210});
    ui->BoxAchievement->gameObject().add<UiButton>();
    ui->BoxAchievement->gameObject().add<button>().Outside = Ref<GameOutside>(manager->object());
    ObjectRef box = ui->BoxAchievement.object();
    ui->TextAchievement = uiText("TextAchievement", box);
    ui->TextAchievement達成率 = uiText("TextAchievement達成率", box);
    addButton("btmAchievement閉じる", box);
    addButton("btmAchievementシェア", box);
    addButton("btmAchievementレビュー", box);
    addButton("Btmメニュー", game);
    ui->Btm右下 = rect("BtmSwich", game, {-24, 24}, {230, 104});
    ui->Btm右下->gameObject().add<UiButton>();
    ui->Btm右下->gameObject().add<button>().Outside = Ref<GameOutside>(manager->object());
    ui->TextBtmSwich = uiText("TextBtmSwich", ui->Btm右下.object());
    ObjectRef icon = rect("IcomBtmSwich", ui->Btm右下.object(), {0, 0}, {72, 72}).object();
    ui->IcomBtmSwich = Ref<UiImage>(&icon->add<UiImage>());

    ObjectRef bg = rect("Img背景メニュー", menu, {0, 0}, {kCanvasWidth, 720}).object();
    bg->add<UiImage>().color = Color{0.1f, 0.1f, 0.1f, 0.5f};
    ui->img背景メニュー = Ref<UiImage>(bg);
    addButton("Btm操作説明", menu);
    addButton("Btmアイテム", menu);
    addButton("Btmメニュー閉じる", menu);
    ui->BOX_操作説明 = rect("BOX_操作説明", menu, {0, -30}, {900, 540});
    addButton("Btm動画ダッシュ", ui->BOX_操作説明.object());
    ui->BOX_アイテム = rect("BOX_アイテム", menu, {0, -30}, {900, 540});
    ui->Textアイテム = uiText("Textアイテム", ui->BOX_アイテム.object());

    ui->Sign一時所有物 = signTemplate("Sign一時所有物", false);
    ui->Sign一時所有物->node().localPosition = {0, 2.4f, 0};
    ObjectRef carriedIcon = s.create("IconSign一時所有物", ui->Sign一時所有物);
    ui->IconSign一時所有物 = Ref<SpriteDisplay>(&carriedIcon->add<SpriteDisplay>());
    ui->Sign拠点 = signTemplate("Sign拠点", false);
    ui->Sign破壊 = signTemplate("Sign破壊", true);
    ui->Signヒット = signTemplate("Signヒット", true);
    ui->Sign逃避 = signTemplate("Sign逃避", true);
    ui->Sign効果方向 = signTemplate("Sign効果方向", true);
    ui->Sign出現 = signTemplate("Sign出現", true);

    handworld::setKindIcons(*ui);
    handworld::setCarryIcons(*ui);
    ui->Color種子 = Color{0.9f, 0.7f, 0.2f, 1.0f};
    ObjectRef dash = s.create("Singダッシュ");
    ui->Singダッシュ = Ref<ParticleEffect>(&dash->add<ParticleEffect>());
    ui->stringURLストアページ = "https://store.example/tavuli";
    ui->stringURL動画 = "https://video.example/dash";

    engine.onEvent = [this](const std::string& line) { events.push_back(line); };
  }
};

}  // namespace tavuli::testing
