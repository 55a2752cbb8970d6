// The unit switch button's look and the camera re-centring on the controlled unit.
#include <string>

#include "engine/engine.h"
#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {
constexpr double kSwitchSlideSeconds = 0.5;
constexpr double kCameraGlideSeconds = 1.0;
}  // namespace

// Shows the switch button only while the tile the controlled unit has entered has a unit based on
// it. A null link anywhere on the way there leaves based null, which hides the button.
void Ui::BtmSwich表示() {
  Unit* based = nullptr;
  if (Manager)
    if (Unit* controlled = Manager->slotUnit選択.get())
      if (Hex* entered = controlled->SlotHexEnter.get()) based = entered->SlotUnit拠点済.get();

  if (!Btm右下) return;
  if (based) {
    const std::string& kind = based->gameObject().name;
    if (TextBtmSwich)
      TextBtmSwich->text = "切り替え\n" + stringColorTextマークアップ +
                           CheckName(kind, Ref<Unit>(based)) + "</color>";
    if (IcomBtmSwich) IcomBtmSwich->sprite = SpriteIcon(kind);
    slotTweenerBtm右下 =
        engine().tweens.DOAnchorPos(Btm右下.object(), Vec初期位置Btm右下, kSwitchSlideSeconds);
    Btm右下.object()->SetActive(true);
  } else {
    // The slide is stopped first; still running, it would go on moving the button after the
    // position is set below.
    slotTweenerBtm右下.Kill();
    // Parked two of its own widths to the left of its anchor, x = -400 for a width of 200, where
    // the next slide in starts.
    Btm右下->anchoredPosition = {-2.0f * Btm右下->sizeDelta.x, Btm右下->anchoredPosition.y};
    Btm右下.object()->SetActive(false);
  }
}

// The argument is ignored: slotUnit選択 must already hold the new unit when this is called.
void Ui::Mode切替(const std::string& /*NAME*/) {
  if (!Manager) return;
  Unit* controlled = Manager->slotUnit選択.get();
  if (!controlled) return;
  ObjectRef node = controlled->ThisTransform ? controlled->ThisTransform : controlled->object();
  const GameOutside* outside = Outside.get();
  if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr) {
    rig->Transform追跡対象 = node;
    // The target position is read once, so this glide heads for where the unit stands now.
    if (rig->ThisTransform)
      engine().tweens.DOMove(rig->ThisTransform, node->position(), kCameraGlideSeconds);
  }
  SignHexEnter(controlled->SlotHexEnter);
}

}  // namespace tavuli
