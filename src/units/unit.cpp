/*
 * Publishes a unit's fields to a Binder under fixed names and passes its references through a
 * CloneMap. The two lists differ: the two Slot references are remapped but not bound, while the
 * integers and Manager are bound but not remapped.
 */
#include "units/unit.h"

#include "presentation/ik_controller.h"
#if __has_include("gamestate/manager.h")
#include "gamestate/manager.h"
#define TAVULI_HAVE_MANAGER 1
#endif

namespace tavuli {

// The object's name doubles as the kind, so renaming the object changes what Manager::CountHex
// matches.
const std::string& Unit::kind() const { return gameObject().name; }

void Unit::bind(Binder& b) {
  b.field("int一時変化", int一時変化, true);
  b.field("int外見", int外見, true);
  b.field("ThisTransform右手", ThisTransform右手);
  b.field("IK木材右手", IK木材右手);
  b.field("IK木材左手", IK木材左手);
  b.field("IK肉右手", IK肉右手);
  b.field("IK武器右手", IK武器右手, true);
  b.field("ThisRenderer", ThisRenderer);
  b.field("ThisTransform", ThisTransform);
  b.field("ThisRigidbody", ThisRigidbody);
  b.field("ThisAnimator", ThisAnimator);
  b.field("ThisIKController", ThisIKController);
  b.field("ThisObjTransform", ThisObjTransform);
#ifdef TAVULI_HAVE_MANAGER
  b.field("Manager", Manager);
#endif
}

// A reference without a line here keeps its old target, as Manager does.
void Unit::remapRefs(const CloneMap& m) {
  SlotTransform追加OBJ = SlotTransform追加OBJ.remapped(m);
  SlotSign一時所有物 = SlotSign一時所有物.remapped(m);
  ThisTransform右手 = ThisTransform右手.remapped(m);
  IK木材右手 = IK木材右手.remapped(m);
  IK木材左手 = IK木材左手.remapped(m);
  IK肉右手 = IK肉右手.remapped(m);
  IK武器右手 = IK武器右手.remapped(m);
  ThisRenderer = ThisRenderer.remapped(m);
  ThisTransform = ThisTransform.remapped(m);
  ThisRigidbody = ThisRigidbody.remapped(m);
  ThisAnimator = ThisAnimator.remapped(m);
  ThisIKController = ThisIKController.remapped(m);
  ThisObjTransform = ThisObjTransform.remapped(m);
}

// Ignores the name and returns an empty reference.
ObjectRef Unit::Obj武器追加(const std::string&) { return {}; }

void Unit::Setビジュアル() {}

}  // namespace tavuli
