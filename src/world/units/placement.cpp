// Placing units on tiles and attaching weather, wood and aura objects to them.
#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli {

// Every lookup comes before the first change, so an unknown name, an empty tile, or a kind without
// template or registry returns an empty Ref and leaves the world as it was. Whether the tile is
// free is not checked here: the rule rows ask Free() before they place.
Ref<Unit> Map::Unit配置(const std::string& NAME, Ref<Hex> hex) {
  // A placement name is a kind, or a kind with the grade the new unit takes.
  struct Placement {
    const char* name;
    const char* kind;
    int grade;  // -1: as the template holds it
  };
  // For example kPlace人類2 copies the kKind人類 template and sets int外見 to 2, while the plain kKind人類
  // row leaves the template's grade alone.
  static const Placement kPlacements[] = {
      {vocab::kKind人類, vocab::kKind人類, -1},
      {vocab::kPlace人類1, vocab::kKind人類, 1},
      {vocab::kPlace人類2, vocab::kKind人類, 2},
      {vocab::kKind草食動物, vocab::kKind草食動物, -1},
      {vocab::kPlace草食動物1, vocab::kKind草食動物, 1},
      {vocab::kKind肉食動物, vocab::kKind肉食動物, -1},
      {vocab::kKindマンモス, vocab::kKindマンモス, -1},
      {vocab::kPlaceマンモス1, vocab::kKindマンモス, 1},
      {vocab::kPlaceマンモス2, vocab::kKindマンモス, 2},
      {vocab::kKind天候, vocab::kKind天候, -1},
  };
  const Placement* row = nullptr;
  for (const Placement& p : kPlacements)
    if (NAME == p.name) row = &p;
  Hex* tile = hex.get();
  if (!row || !tile || !Manager) return {};
  const Ref<Unit> source = templateOf(row->kind);
  std::vector<Ref<Unit>>* registry = Manager->registryOf(row->kind);
  if (!source || !registry) return {};

  ObjectRef copy = scene().instantiate(source.object(), {}, false);
  Ref<Unit> unit(copy);
  if (!unit) return {};
  // Registering at once lets later steps of the same row count the newcomer, as H6 does when it
  // tests for three herbivores after placing one.
  registry->push_back(unit);
  // The grade must be in place before Setビジュアル, and the object's name is the bare kind, without
  // the grade.
  if (row->grade >= 0) unit->int外見 = row->grade;
  copy->name = row->kind;
  unit->Setビジュアル();
  glm::vec3 p =
      tile->ThisTransform ? tile->ThisTransform->position() : tile->gameObject().position();
  // This is the same offset that PhysicsStep adds to the base tile when a unit walks home.
  p.z += grid::kStandingOffsetZ;
  copy->setPosition(p);
  copy->SetActive(true);
  if (Outside* out = Manager->outside()) out->appearanceSign(copy);
  return unit;
}

ObjectRef Map::Obj追加(const std::string& CASE, Ref<Unit> UNIT) {
  const std::pair<const char*, ObjectRef tavuli::Map::*> kObjects[] = {
      {"雨", &Map::Obj_雨},        {"乾燥", &Map::Obj天候乾燥}, {"熱波", &Map::Obj天候熱波},
      {"寒波", &Map::Obj天候寒波}, {"木材", &Map::Obj_木材},    {"オーラ", &Map::Obj_オーラ},
  };
  // An unknown word leaves this empty, and the call then returns an empty reference without
  // copying.
  ObjectRef source;
  for (const auto& [name, field] : kObjects)
    if (CASE == name) source = this->*field;
  Unit* unit = UNIT.get();
  if (!source || !unit || !unit->ThisTransform) return {};
  ObjectRef copy = scene().instantiate(source, unit->ThisTransform, false);
  copy->SetActive(true);
  if (Outside* out = Manager ? Manager->outside() : nullptr) out->appearanceSign(copy);
  return copy;
}

}  // namespace tavuli
