// Bases and switching: a unit not under control claims the tile it stands on as its base; control
// passes from one unit to another, and every switch saves the game.
#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// The camera rig glides to the newly controlled unit.
constexpr double kCameraGlide = 1.0;

std::string kindOf(const Ref<Unit>& u) {
  return u ? u->kind() : std::string("なし");
}

}  // namespace

void Manager::Set拠点(Ref<Unit> UNIT) {
  Unit* unit = UNIT.get();
  if (!unit) return;
  Hex* tile = unit->SlotHexEnter.get();
  if (!tile) return;
  tile->SlotUnit拠点済 = UNIT;
  unit->SlotHex拠点 = unit->SlotHexEnter;
  if (Outside* out = outside()) {
    out->baseSign(*tile, unit->kind());
    out->spinBaseSign(*tile);
    out->switchButton();
  }
}

void Manager::Unit切替(Ref<Unit> UNIT前, Ref<Unit> UNIT後) {
  boolHexOut = false;
  if (Unit* before = UNIT前.get()) before->bool定位置化 = false;
  if (Unit* after = UNIT後.get())
    if (Hex* base = after->SlotHex拠点.get())
      if (Outside* out = outside()) out->removeBaseSign(*base);
  Set拠点(UNIT前);
  if (Unit* before = UNIT前.get()) {
    if (Animator* anim = before->ThisAnimator.get()) {
      anim->SetTrigger("Idle");
      anim->ResetTrigger("Walk");
      anim->ResetTrigger("運搬");
    }
  }
  Unit* after = UNIT後.get();
  ObjectRef afterNode = after ? after->ThisTransform : ObjectRef{};
  Outside* out = outside();
  if (out) out->cameraFollow(afterNode);
  slotUnit選択 = UNIT後;
  if (UNIT前 != UNIT後) engine().event("switch " + kindOf(UNIT前) + " -> " + kindOf(UNIT後));
  if (out) {
    out->dashFollow(afterNode);
    out->dash(false);
    if (afterNode) out->cameraGlide(afterNode->position(), kCameraGlide);
    if (after) {
      out->tileSign(after->SlotHexEnter);
      out->sound(after->kind());
    }
  }
  SaveGame();
}

void Manager::SaveGame() {
  if (saveHolds_ > 0) {
    saveDue_ = true;
    return;
  }
  saveDue_ = false;
  if (Outside* out = outside()) out->save();
}

Manager::SaveAfter::~SaveAfter() {
  if (--m_.saveHolds_ == 0 && m_.saveDue_) m_.SaveGame();
}

}  // namespace tavuli
