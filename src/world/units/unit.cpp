/*
 * Turns a unit's name, carried state and grade into its layer, material, scale and attached
 * objects, and lists its members for binding and cloning. Setビジュアル branches on the kind; for a
 * human, a table row picks the layer, item and hand targets, and Obj武器追加 makes the hand-held
 * copies. Where a kind has both, the grade is applied after the carried state, so its layer wins.
 * Templates and materials are reached through Manager and its Map, and the hand, IK and renderer
 * references must be filled before a rebuild can use them.
 */
#include "world/units/unit.h"

#include <iterator>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/map.h"
#include "world/units/ik_controller.h"

namespace tavuli {

namespace {

// What a human holds, by int一時変化: the layer it walks on (empty: unchanged), the attached
// object and the hand IK targets.
enum class HumanAttach { None, Wood, Hand };
enum class HandTarget { None, Wood, Meat };
struct HumanLook {
  const char* layer;  // "" keeps the layer
  HumanAttach attach;
  // For hand-held items this also becomes the copy's object name, by which isWeapon recognises it
  // at the next rebuild.
  const char* item;  // name passed to Obj追加 / Obj武器追加
  HandTarget right;
  // Setビジュアル maps only Wood for the left hand; any other value gives an empty anchor.
  HandTarget left;
};
// One row for each carried state (int一時変化): 0 empty-handed, 1 wood, 2 club, 3 meat,
// 4 harvest, 5 axe, 6 mammoth meat, 7 spear.
// clang-format off
constexpr HumanLook kHumanLooks[] = {
    {"人類",      HumanAttach::None, "",           HandTarget::None, HandTarget::None},  // 0
    {"人類_木材", HumanAttach::Wood, "木材",       HandTarget::Wood, HandTarget::Wood},  // 1
    {"人類",      HumanAttach::Hand, "こん棒",     HandTarget::None, HandTarget::None},  // 2
    {"",          HumanAttach::Hand, "肉",         HandTarget::Meat, HandTarget::None},  // 3
    {"",          HumanAttach::Hand, "収穫",       HandTarget::Wood, HandTarget::Wood},  // 4
    {"人類",      HumanAttach::Hand, "斧",         HandTarget::None, HandTarget::None},  // 5
    {"人類",      HumanAttach::Hand, "マンモス肉", HandTarget::Meat, HandTarget::None},  // 6
    {"人類",      HumanAttach::Hand, "槍",         HandTarget::None, HandTarget::None},  // 7
};
// clang-format on
static_assert(std::size(kHumanLooks) == vocab::kHuman槍 + 1, "one look for each carried state");

// A human's layer by grade 1..3 (grade 0 keeps the layer of what it carries).
constexpr const char* kHumanGradeLayers[] = {"", "人類_1", "人類_2", "人類_3"};

// A weapon being replaced stays in the hand this long, so the swap reads as a hand-over.
constexpr double kWeaponLinger = 2.0;

// Weather effect objects by int一時変化 1..4.
constexpr const char* kWeatherEffects[] = {"", "雨", "乾燥", "熱波", "寒波"};

// The weapons are the carried states of vocab::kHumanWeapons; their objects carry the look's name.
bool isWeapon(const std::string& name) {
  // The states index kHumanLooks without a range check, so each must lie in 0..7.
  for (int state : vocab::kHumanWeapons)
    if (name == kHumanLooks[state].item) return true;
  return false;
}

// An index outside the list yields null, which the callers assign as the material: with three
// entries, index 3 gives null.
MaterialPtr materialAt(const std::vector<MaterialPtr>& list, int index) {
  if (index < 0 || size_t(index) >= list.size()) return nullptr;
  return list[size_t(index)];
}

}  // namespace

const std::string& Unit::kind() const {
  return gameObject().name;
}

// Returns an empty reference, and makes nothing, when the map, the right hand or the template is
// absent or CASE is not in the table. The caller stores the result in SlotTransform追加OBJ and so
// becomes responsible for destroying the copy.
ObjectRef Unit::Obj武器追加(const std::string& CASE) {
  if (!Manager || !Manager->Map) return {};
  tavuli::Map& map = *Manager->Map;
  const std::pair<const char*, const ObjectRef*> table[] = {
      {"こん棒", &map.Objこん棒},
      {"斧", &map.Obj斧},
      {"槍", &map.Obj槍},
      {"肉", &map.Obj_肉},
      {"マンモス肉", &map.Obj_マンモス肉},
      {"収穫", &map.Obj_収穫},
  };
  const ObjectRef* source = nullptr;
  for (const auto& [name, ref] : table)
    if (CASE == name) source = ref;
  if (!source || !*source || !ThisTransform右手) return {};
  ObjectRef copy = scene().instantiate(*source, ThisTransform右手, false);
  // The exact name matters: the next rebuild reads it to decide whether the object lingers or goes
  // at once.
  copy->name = CASE;
  copy->SetActive(true);
  if (Outside* out = Manager->outside()) out->appearanceSign(copy);
  return copy;
}

// Can be called repeatedly: scales are set as absolute values, and carried objects and signs are
// removed before new ones are made. A kind without a branch here is left unchanged.
void Unit::Setビジュアル() {
  const std::string& k = kind();
  GameObject& self = gameObject();
  tavuli::Map* map = Manager ? Manager->Map.get() : nullptr;
  Outside* out = Manager ? Manager->outside() : nullptr;
  const Ref<Unit> me(this);

  if (k == vocab::kKind人類) {
    if (GameObject* held = SlotTransform追加OBJ.get()) {
      if (isWeapon(held->name))
        scene().destroyAfter(SlotTransform追加OBJ, kWeaponLinger);
      else
        scene().destroy(SlotTransform追加OBJ);
    }
    // Emptied at once even while an old weapon lingers, so the slot is free for the new item and a
    // later rebuild does not touch the old one.
    SlotTransform追加OBJ.reset();

    ObjectRef right, left;
    // A state outside the table, such as -1 or 8, attaches nothing and leaves both hand targets
    // empty.
    if (int一時変化 >= 0 && size_t(int一時変化) < std::size(kHumanLooks)) {
      const HumanLook& look = kHumanLooks[int一時変化];
      if (*look.layer) self.layer = look.layer;
      if (look.attach == HumanAttach::Wood && map)
        SlotTransform追加OBJ = map->Obj追加(look.item, me);
      else if (look.attach == HumanAttach::Hand)
        SlotTransform追加OBJ = Obj武器追加(look.item);
      // State 3 (meat) sets the right target to IK肉右手 and leaves the left empty; state 4 (harvest)
      // uses the wood targets for both hands.
      right = look.right == HandTarget::Wood   ? IK木材右手
              : look.right == HandTarget::Meat ? IK肉右手
                                               : ObjectRef{};
      left = look.left == HandTarget::Wood ? IK木材左手 : ObjectRef{};
    }
    // Overrides the table's layer but not its item: state 1 with grade 2 ends on "人類_2" with the
    // wood still attached.
    if (int外見 >= 1 && int外見 <= 3) {
      if (ThisRenderer && map) ThisRenderer->material = materialAt(map->Material人類, int外見);
      self.layer = kHumanGradeLayers[int外見];
    }
    // Written even when empty, so that a hand does not keep the target of an item no longer held.
    if (ThisIKController) {
      ThisIKController->rightHandAnchor = right;
      ThisIKController->leftHandAnchor = left;
    }
    return;
  }

  if (k == vocab::kKind草食動物) {
    if (SlotSign一時所有物) scene().destroy(SlotSign一時所有物);
    SlotSign一時所有物.reset();
    // A state other than seed or 0 keeps the current layer, unless grade 1 replaces it below.
    if (int一時変化 == vocab::kHerbivore種) {
      self.layer = "草食動物_種子";
      if (out) out->carriedSign("種", me);
    } else if (int一時変化 == 0) {
      self.layer = "草食動物";
    }
    if (int外見 == 1) {
      if (ThisRenderer && map) ThisRenderer->material = materialAt(map->Material草食動物, 1);
      self.layer = "草食動物_1";
    }
    return;
  }

  if (k == vocab::kKindマンモス) {
    if (SlotSign一時所有物) scene().destroy(SlotSign一時所有物);
    SlotSign一時所有物.reset();
    if (int一時変化 == vocab::kMammoth穀物 && out) out->carriedSign("穀物", me);
    if (int外見 == 2) {
      // This rebuild also changes shared game state: the flag is raised here, and no branch of
      // this method lowers it.
      if (Manager) Manager->bool神聖なマンモス = true;
      if (ThisObjTransform) ThisObjTransform->node().localScale = glm::vec3(0.7f);
      if (ThisRenderer && map) ThisRenderer->material = materialAt(map->Materialマンモス, 2);
      self.layer = "マンモス_1";
      // A sacred mammoth wears exactly one aura.
      if (SlotTransform追加OBJ) scene().destroy(SlotTransform追加OBJ);
      SlotTransform追加OBJ = map ? map->Obj追加("オーラ", me) : ObjectRef{};
    } else if (int外見 == 1) {
      if (ThisObjTransform) ThisObjTransform->node().localScale = glm::vec3(0.5f);
      if (ThisRenderer && map) ThisRenderer->material = materialAt(map->Materialマンモス, 1);
      self.layer = "マンモス_1";
    }
    return;
  }

  if (k == vocab::kKind天候) {
    if (SlotTransform追加OBJ) scene().destroy(SlotTransform追加OBJ);
    SlotTransform追加OBJ.reset();
    bool showBody = true;
    if (int一時変化 >= 1 && int一時変化 <= 4) {
      if (map) SlotTransform追加OBJ = map->Obj追加(kWeatherEffects[int一時変化], me);
      // Drought, heat and cold show only their effect; the cloud body is hidden.
      showBody = int一時変化 == vocab::kWeather雨;
    }
    // Set on every rebuild, so a cloud going from state 3 to 1 gets its body back. State 0 has no
    // effect object and shows the body.
    if (ThisRenderer) ThisRenderer->enabled = showBody;
    return;
  }
  // "肉食動物" has one look.
}

// State that arises in play, such as the flags, the tile slots and the attached object and sign,
// is not bound.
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
  b.field("Manager", Manager);
}

// Translates references through the clone map, so that a copied unit uses its own hand, renderer
// and attached objects. A new reference to a part of the unit needs a line here too. The tile
// slots and Manager are not translated and keep their values.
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

}  // namespace tavuli
