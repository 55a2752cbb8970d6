#include "start/player_control.h"

#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// Below this squared deflection the stick counts as released (as the unit's movement reads it).
constexpr float kRestSquared = 1e-10f;

bool deflected(const Joystick& j) {
  return j.Horizontal * j.Horizontal + j.Vertical * j.Vertical >= kRestSquared;
}

}  // namespace

bool menuOpen(const GameOutside* outside) {
  const Ui* ui = outside ? outside->Ui.get() : nullptr;
  const GameObject* menu = ui ? ui->Canvasメニュー.get() : nullptr;
  return menu && menu->activeInHierarchy();
}

void PlayerControl::tellUnreachable(Manager& m, GameOutside* outside,
                                    const LayerMatrix& layers) const {
  Ui* ui = outside ? outside->Ui.get() : nullptr;
  const Unit* unit = m.slotUnit選択.get();
  tavuli::Map* map = m.Map.get();
  const Ref<Hex> tile = map ? map->routes.named(target_) : Ref<Hex>();
  if (!ui || !unit || !tile) return;
  ui->ShowUnreachable(*tile, !Passable(layers, unit->gameObject().layer, *tile));
}

void PlayerControl::stopWalk() {
  walk_.reset();
  target_.clear();
  if (GameObject* marker = marker_.get()) marker->SetActive(false);
}

void PlayerControl::apply(Game& game) {
  if (game.engine().serial() != engine_) {
    // A new game: what was remembered belongs to a world that is gone. A stick still held from
    // the old world waits to be let go like any change of control.
    const bool wasStarted = started_;
    *this = PlayerControl();
    engine_ = game.engine().serial();
    heldOver_ = wasStarted && deflected(game.engine().input.joystick);
  }
  Input& in = game.engine().input;
  Manager* m = game.manager();
  const std::optional<glm::vec3> walkTo = in.walkTo;
  const bool toggle = in.menuToggle;
  const bool confirm = in.confirm;
  const float zoom = in.zoom;
  in.walkTo.reset();
  in.menuToggle = false;
  in.confirm = false;
  in.zoom = 1.0f;
  const bool held = deflected(in.joystick);
  if (!m) return;
  if (!marker_) marker_ = game.engine().scene.find(kMarkerName);

  GameOutside* outside = game.outside();
  const bool open = menuOpen(outside);
  // Over the game, Esc and Enter close the save's notice box first, as its button does.
  const Ui* ui = outside ? outside->Ui.get() : nullptr;
  if (!open && ui && ui->saveNoticeOpen() && (toggle || confirm))
    in.pressed.push_back(Ui::kNoticeClose);
  else if (toggle)
    in.pressed.push_back(open ? "Btmメニュー閉じる" : "Btmメニュー");
  if (open) {
    // The unit behind the menu stands still, and the world behind it keeps its zoom; a stick
    // still held when the menu closes drives it again, as the player holds it on purpose.
    in.joystick = {};
    stopWalk();
    return;
  }
  if (zoom != 1.0f) {
    if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr) rig->Zoom(zoom);
  }

  if (!started_ || m->slotUnit選択 != controlled_) {
    if (started_) {
      stopWalk();
      heldOver_ = held;
    }
    started_ = true;
    controlled_ = m->slotUnit選択;
  }
  if (heldOver_) {
    if (held)
      in.joystick = {};
    else
      heldOver_ = false;
  } else if (held) {
    stopWalk();  // the stick and keys take over at once
    return;
  }

  if (walkTo) {
    stopWalk();
    tavuli::Map* map = m->Map.get();
    const Ref<Hex> tile = map && map->routes.builtFor(m->SlotHexList)
                              ? map->routes.nearest(*walkTo)
                              : walk::TileAt(m->SlotHexList, *walkTo);
    if (tile && !heldOver_) {
      target_ = tile->gameObject().name;
      walk_.emplace(std::vector<std::string>{target_}, walk::Route::Keeping);
      if (GameObject* marker = marker_.get()) {
        const glm::vec3 centre = tile->gameObject().position();
        marker->setPosition(centre + glm::vec3(0.0f, kMarkerHeight, 0.0f));
        marker->SetActive(true);
      }
    }
  }
  if (walk_) {
    Engine& e = game.engine();
    const auto status = walk_->update(*m, e.physics.layers(), e.clock.now(), in.joystick);
    if (status == walk::TileWalk::Status::NoPath) tellUnreachable(*m, outside, e.physics.layers());
    if (status != walk::TileWalk::Status::Walking) {
      in.joystick = {};
      stopWalk();
    }
  }
}

}  // namespace tavuli
