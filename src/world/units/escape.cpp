// Escape, death and walls: a based unit flees from a threatening visitor to a free neighbouring
// tile; a killed unit lies a few seconds and is removed; impassable tiles stop the controlled unit.
#include <algorithm>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// The escape name of a fleeing unit by kind and grade; "" when it cannot flee (a weather cloud).
std::string escapeName(const std::string& kind, int grade) {
  using namespace vocab;
  if (kind == kKind人類) {
    if (grade == 2 || grade == 3) return kEscape人類2;
    if (grade == 1) return kEscape人類1;
    if (grade == 0) return kEscape人類0;
  } else if (kind == kKindマンモス) {
    if (grade == 1 || grade == 2) return kEscapeマンモス1;
    if (grade == 0) return kEscapeマンモス0;
  } else if (kind == kKind草食動物) {
    if (grade == 1) return kEscape草食動物1;
    if (grade == 0) return kEscape草食動物0;
  } else if (kind == kKind肉食動物) {
    return kEscape肉食動物;
  }
  return "";
}

// How long a dead unit lies where it fell: a mammoth's carcass stays longer.
constexpr double kDeathDelay = 4.0;
constexpr double kMammothDeathDelay = 6.0;

}  // namespace

Ref<Hex> Unit::Check逃避先() {
  if (!SlotHexEnter || !Manager) return {};
  Hex& tile = *SlotHexEnter;
  Unit* other = tile.SlotUnit拠点済.get();
  if (!other || other == this) return {};  // nobody to chase off; a unit never flees from itself
  const std::string name = escapeName(other->kind(), other->int外見);
  if (name.empty()) return {};
  const std::vector<Ref<Hex>> refuges = tile.Check周囲(name);
  if (refuges.empty()) return {};
  const int pick = engine().rulesRandom.Range(0, int(refuges.size()));
  Ref<Hex> dest = refuges[size_t(pick)];
  bool攻撃 = true;
  other->Unit逃避(dest);
  if (Outside* out = Manager->outside()) {
    out->icon("逃避", other->ThisTransform);
    out->message(vocab::kSay逃避, Ref<Unit>(other));
    out->sound(vocab::kSay逃避);
    out->sound(other->kind());
  }
  return dest;
}

void Unit::Unit逃避(Ref<Hex> HEX逃避先) {
  bool逃避中 = true;
  if (Hex* base = SlotHex拠点.get()) {
    if (Outside* out = Manager ? Manager->outside() : nullptr) out->removeBaseSign(*base);
    base->SlotUnit拠点済.reset();
  }
  Hex* dest = HEX逃避先.get();
  if (!dest) return;
  dest->SlotUnit拠点済 = Ref<Unit>(this);
  SlotHex拠点 = HEX逃避先;
  if (Outside* out = Manager ? Manager->outside() : nullptr) out->baseSign(*dest, kind());
  bool定位置化 = false;
}

void Unit::This死亡処理() {
  bool死亡 = true;
  if (Hex* base = SlotHex拠点.get()) {
    if (Outside* out = Manager ? Manager->outside() : nullptr) out->removeBaseSign(*base);
    base->SlotUnit拠点済.reset();
  }
  SlotHex拠点.reset();
  if (Rigidbody* body = ThisRigidbody.get())
    body->velocity = glm::vec3(0.0f);  // it falls where it is
  if (Animator* anim = ThisAnimator.get()) {
    anim->ResetTrigger("Idle");
    anim->ResetTrigger("Walk");
    anim->SetTrigger("死亡");
  }
  double delay = kDeathDelay;
  const std::string& k = kind();
  // A dead carnivore stays counted in its registry; only the hunted kinds leave theirs.
  std::vector<Ref<Unit>>* registry =
      Manager && k != vocab::kKind肉食動物 ? Manager->registryOf(k) : nullptr;
  if (k == vocab::kKindマンモス) delay = kMammothDeathDelay;
  if (registry) {
    const Ref<Unit> me(this);
    registry->erase(std::remove(registry->begin(), registry->end(), me), registry->end());
  }
  scene().destroyAfter(object(), delay);
}

void Unit::ContactEnd(GameObject& /*COL*/) {
  if (!Manager || Manager->slotUnit選択 != Ref<Unit>(this)) return;
  Manager->boolHexOut = true;
  Outside* out = Manager->outside();
  if (out) out->withdrawMessage(vocab::kMessage通行不可, Ref<Unit>(this));
}

void Unit::BumpBegin(GameObject& COL) {
  if (!Manager || Manager->slotUnit選択 != Ref<Unit>(this)) return;
  if (COL.layer != vocab::kClassImpassable) return;
  Hex* tile = COL.get<Hex>();
  Outside* out = Manager->outside();
  if (kind() == vocab::kKind人類 && tile && tile->stringMapNum == vocab::kCode神聖な場所) {
    if (tile->int段階 != 0) return;
    // Bare hands cannot clear the jungle, and no wall message either.
    if (!vocab::isHumanWeapon(int一時変化)) return;
    bool攻撃 = true;
    tile->int段階 = 1;
    tile->Setビジュアル();
    if (out) {
      out->icon("ヒット", tile->SlotTransform追加OBJ);
      out->effectArrow(ThisTransform, tile->SlotTransform追加OBJ);
      out->sound(vocab::kSound進化);
    }
    return;
  }
  if (out) {
    out->message(vocab::kMessage通行不可, Ref<Unit>(this));
    out->sound(vocab::kSound壁);
  }
}

}  // namespace tavuli
