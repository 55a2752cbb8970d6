// A small world for the interface and sound tests: an engine with recording audio and fake
// services, a Manager, the interface built from the shipped resources/scene/ui.json (its
// canvases, texts, buttons, sign templates and icons), the Map's tile info sign, a camera rig and
// the Audio with its sources, loops and named clips. The text table has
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
#include "support/shipped_scene.h"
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
  static constexpr float kCanvasWidth = 1280.0f;  // the shipped canvases' width
  static constexpr double kFrame = 1.0 / 60.0;

  UiWorld() : engine(makeBackends()) {
    Scene& s = engine.scene;
    ObjectRef managerObj = s.create("Manager");
    manager = &managerObj->add<Manager>();
    // The interface binds to the outside on the Manager's object, so it is there first.
    GameOutside& outside = managerObj->add<GameOutside>();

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

    // The interface as the game builds it: ui.json's canvases, texts, buttons, signs and icons.
    shipped::build(engine, {"scene/ui.json", {}, {{"Manager", managerObj}}});
    ObjectRef uiObj = s.find("Ui");
    ui = uiObj ? uiObj->get<Ui>() : nullptr;
    EXPECT_TRUE(ui) << "ui.json builds no Ui";
    if (ui && ui->Canvas) {
      EXPECT_EQ(ui->Canvas->sizeDelta.x, kCanvasWidth);
    }
    engine.onEvent = [this](const std::string& line) { events.push_back(line); };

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

  // Fills the fields by hand and neither registers the unit with the Manager nor selects it. Its
  // SlotHexEnter also stays empty, which is the state of a unit that has not entered a tile. A
  // test that needs more sets it itself.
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
    // Clouds get a separate body 4 above their origin, because effect signs aim at the child named
    // Cloud2. A cloud made at height 9 has its body at 13.
    if (kind == "天候") {
      ObjectRef body = engine.scene.create("Cloud2", obj);
      body->node().localPosition = {0, 4, 0};
    }
    return Ref<Unit>(&u);
  }

  // The code and stage go straight into the fields from which name and sign height are derived.
  // Nothing stops two tiles from sharing a position, as several tests place them at the default.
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

  // Counts copies only: the template itself lacks the suffix, so a result of 0 means that nothing
  // was shown.
  size_t clones(const std::string& templ) const {
    return engine.scene.findAll(templ + "(Clone)").size();
  }

  // Needs the exact clip name. Since clips are named after their fields, a test can ask for a
  // sound by the field that holds it.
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

  // These pointers and the event list must be declared before engine. Members are initialised in
  // declaration order, and makeBackends sets the pointers while engine is being built; declared
  // after it, their null initialisers would wipe them out again.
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
  // Builds the recording and fake services and hands their ownership to the engine. The plain
  // pointers kept here stay usable only as long as the engine lives.
  EngineBackends makeBackends() {
    EngineBackends b;
    auto rec = std::make_unique<RecordingAudio>();
    // The pointer must be taken before the move, after which rec is empty. The same order is kept
    // for the other two services.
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
};

}  // namespace tavuli::testing
