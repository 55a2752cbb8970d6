#include "gamestate/manager.h"

#include "map/hex.h"
#include "map/map.h"
#include "persistence/save.h"
#include "platform/engine.h"
#include "presentation/audio.h"
#include "presentation/camera_system.h"
#include "ui/ui.h"
#include "units/unit.h"

namespace tavuli {

const std::array<Manager::MissionSlot, 21>& Manager::missions() {
  static const std::array<MissionSlot, 21> kSlots = {{
      {"草３", &Manager::intMission草３},
      {"林３", &Manager::intMission林３},
      {"焚き火", &Manager::intMission焚き火},
      {"こん棒", &Manager::intMissionこん棒},
      {"草食動物３", &Manager::intMission草食動物３},
      {"人類", &Manager::intMission人類},
      {"乾燥耐性", &Manager::intMission乾燥耐性},
      {"オアシス", &Manager::intMissionオアシス},
      {"小さいマンモス", &Manager::intMission小さいマンモス},
      {"草の家", &Manager::intMission草の家},
      {"斧", &Manager::intMission斧},
      {"寒冷地", &Manager::intMission寒冷地},
      {"大きいマンモス", &Manager::intMission大きいマンモス},
      {"寒冷耐性", &Manager::intMission寒冷耐性},
      {"マンモスハウス", &Manager::intMissionマンモスハウス},
      {"槍", &Manager::intMission槍},
      {"極寒耐性", &Manager::intMission極寒耐性},
      {"神聖なマンモス", &Manager::intMission神聖なマンモス},
      {"岬", &Manager::intMission岬},
      {"肉食動物", &Manager::intMission肉食動物},
      {"草食動物極寒耐性", &Manager::intMission草食動物極寒耐性},
  }};
  return kSlots;
}

void Manager::Start() {
  if (!begun_) BeginGame();
}

void Manager::BeginGame() { begun_ = true; }

int Manager::CountHex(const std::string&) const { return 0; }

void Manager::csvSet(const std::string&) {}

tavuli::Joystick Manager::joystickAxes() const { return engine().input.joystick; }

void Manager::bind(Binder& b) {
  b.field("OriginalWorld", OriginalWorld, true);
  b.field("Joystick", Joystick, true);
  b.field("Map", Map);
  b.field("CameraSystem", CameraSystem);
  b.field("Ui", Ui);
  b.field("Save", Save);
  b.field("Audio", Audio);
}

}  // namespace tavuli
