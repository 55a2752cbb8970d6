// One creature group or weather cloud on the hex map. Its kind is its object's name; what it
// carries and how far it has evolved live in its two integers, and Setビジュアル rebuilds its look
// from them. Every rule changes a unit by setting those integers and calling Setビジュアル.
#pragma once

#include <string>

#include "engine/animator.h"
#include "engine/binder.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace tavuli {

class Hex;
class Manager;
class IKController;

class Unit : public ComponentOf<Unit>, public Bindable {
 public:
  Unit() { hooks_ = kHookPhysicsStep | kHookContacts; }

  int int一時変化 = 0;        // what it carries, or which weather a cloud brings
  int int外見 = 0;            // appearance grade
  bool bool定位置化 = false;  // settled on its base tile
  bool bool逃避中 = false;    // fleeing to a new base, at flight speed
  bool bool死亡 = false;
  bool bool攻撃 = false;  // play the attack animation at the next physics step
  bool bool獲得 = false;  // play the acquire animation at the next physics step
  Ref<Hex> SlotHex拠点;
  Ref<Hex> SlotHexEnter;
  ObjectRef SlotTransform追加OBJ;  // carried wood, harvest, meat, weapon, weather effect or aura
  ObjectRef SlotSign一時所有物;    // seed or grain sign over the unit
  ObjectRef ThisTransform右手;
  ObjectRef IK木材右手;
  ObjectRef IK木材左手;
  ObjectRef IK肉右手;
  ObjectRef IK武器右手;
  Ref<MeshRenderer> ThisRenderer;
  ObjectRef ThisTransform;
  Ref<Rigidbody> ThisRigidbody;
  Ref<Animator> ThisAnimator;
  Ref<IKController> ThisIKController;
  ObjectRef ThisObjTransform;
  Ref<::tavuli::Manager> Manager;

  // The unit's kind: its object's name.
  const std::string& kind() const;

  // Attaches a copy of a hand-held object under the right hand, named CASE exactly.
  ObjectRef Obj武器追加(const std::string& CASE);
  // Rebuilds the look from the kind, int一時変化 and int外見.
  void Setビジュアル();

  void PhysicsStep() override;

  // Tile entry: the contact rules (src/world/units/contact.cpp).
  void ContactBegin(GameObject& COL) override;
  void ContactEnd(GameObject& COL) override;
  void BumpBegin(GameObject& COL) override;

  // Escape, death: the aggressor asks for the refuge of the unit based on its entered tile.
  Ref<Hex> Check逃避先();
  void Unit逃避(Ref<Hex> HEX逃避先);
  void This死亡処理();

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;
};

// The tile the unit has entered, shown as a step onto it shows it but without its rule: the tile
// sign glides there and the ground's ambient loop plays (src/world/units/contact.cpp).
void ShowStandingGround(Unit& unit);

}  // namespace tavuli
