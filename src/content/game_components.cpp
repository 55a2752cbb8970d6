// The game's component types, by the name the scene description uses in "type".
// One line per type; the owner of a type keeps its line here.
#include "content/component_registry.h"
#include "game/looks/audio.h"
#include "game/looks/camera_system.h"
#include "game/looks/prop_looks.h"
#include "game/looks/unit_looks.h"
#include "game/persistence/save.h"
#include "game/ui/billboard.h"
#include "game/ui/button.h"
#include "game/ui/fade.h"
#include "game/ui/game_outside.h"
#include "game/ui/pager.h"
#include "game/ui/settings.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/ik_controller.h"
#include "world/units/unit.h"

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
  reg.add<Pager>("Pager");
  reg.add<PageTurn>("PageTurn");
}

}  // namespace tavuli
