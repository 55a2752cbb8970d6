// The game's component types, by the name the scene description uses in "type".
// One line per type; the owner of a type keeps its line here.
#include "gamestate/manager.h"
#include "map/hex.h"
#include "map/map.h"
#include "persistence/save.h"
#include "presentation/audio.h"
#include "presentation/camera_system.h"
#include "presentation/prop_looks.h"
#include "presentation/unit_looks.h"
#include "scene/component_registry.h"
#include "ui/billboard.h"
#include "ui/button.h"
#include "ui/fade.h"
#include "ui/game_outside.h"
#include "ui/settings.h"
#include "ui/ui.h"
#include "units/ik_controller.h"
#include "units/unit.h"

namespace tavuli {

void registerGameComponents(ComponentRegistry& reg) {
  reg.add<Manager>("Manager");
  reg.add<GameOutside>("GameOutside");
  reg.add<Map>("Map");
  reg.add<Hex>("Hex");
  reg.add<Unit>("Unit");
  reg.add<Ui>("Ui");
  reg.add<button>("button");
  reg.add<Save>("Save");
  reg.add<Audio>("Audio");
  reg.add<CameraSystem>("CameraSystem");
  reg.add<PropLooks>("PropLooks");
  reg.add<UnitLooks>("UnitLooks");
  reg.add<IKController>("IKController");
  reg.add<Fade>("Fade");
  reg.add<BillBoard>("BillBoard");
  reg.add<Settings>("Settings");
  reg.add<SettingsButton>("SettingsButton");
}

}  // namespace tavuli
