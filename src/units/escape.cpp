/*
 * Check逃避先 returns an empty tile reference; the other Unit methods do nothing.
 */
#include "units/unit.h"

namespace tavuli {

Ref<Hex> Unit::Check逃避先() { return {}; }
void Unit::Unit逃避(Ref<Hex>) {}
void Unit::This死亡処理() {}
void Unit::ContactEnd(GameObject&) {}
void Unit::BumpBegin(GameObject&) {}

}  // namespace tavuli
