// Placing units on tiles and attaching weather, wood and aura objects to them.
#include "gamestate/manager.h"
#include "map/grid.h"
#include "map/hex.h"
#include "map/map.h"
#include "platform/engine.h"
#include "ui/ui.h"
#include "units/unit.h"

namespace tavuli {

// Looks NAME up in the table, copies that row's template unit, adds the copy to the row's registry
// and stands it on the hex. An unknown name, an empty hex, no Manager or an unset template gives
// an empty Ref, which callers must check before handing over control.
Ref<Unit> Map::Unit配置(const std::string& NAME, Ref<Hex> hex) {
  struct Placement {
    const char* name;
    Ref<Unit> tavuli::Map::*source;
    std::vector<Ref<Unit>> tavuli::Manager::*registry;
    int grade;  // -1: as the template holds it
    const char* kind;
  };
  static const Placement kPlacements[] = {
      {"人類", &Map::Unit人類, &Manager::slotUnitList人類, -1, "人類"},
      {"人類1", &Map::Unit人類, &Manager::slotUnitList人類, 1, "人類"},
      {"人類2", &Map::Unit人類, &Manager::slotUnitList人類, 2, "人類"},
      {"草食動物", &Map::Unit草食動物, &Manager::slotUnitList草食動物, -1, "草食動物"},
      {"草食動物1", &Map::Unit草食動物, &Manager::slotUnitList草食動物, 1, "草食動物"},
      {"肉食動物", &Map::Unit肉食動物, &Manager::slotUnitList肉食動物, -1, "肉食動物"},
      {"マンモス", &Map::Unitマンモス, &Manager::slotUnitListマンモス, -1, "マンモス"},
      {"マンモス1", &Map::Unitマンモス, &Manager::slotUnitListマンモス, 1, "マンモス"},
      {"マンモス2", &Map::Unitマンモス, &Manager::slotUnitListマンモス, 2, "マンモス"},
      {"天候", &Map::Unit天候, &Manager::slotUnitList天候, -1, "天候"},
  };
  const Placement* row = nullptr;
  // There is no break, so a later row with the same name would win; the names must stay distinct.
  for (const Placement& p : kPlacements)
    if (NAME == p.name) row = &p;
  Hex* tile = hex.get();
  if (!row || !tile || !Manager) return {};
  const Ref<Unit>& source = this->*(row->source);
  if (!source) return {};

  ObjectRef copy = scene().instantiate(source.object(), {}, false);
  Ref<Unit> unit(copy);
  if (!unit) return {};
  ((*Manager).*(row->registry)).push_back(unit);
  // The grade goes in before Setビジュアル() so that the look is built from it. "人類2" sets int外見 to 2
  // and names the object "人類", while "人類" has -1 and keeps the template's grade.
  if (row->grade >= 0) unit->int外見 = row->grade;
  copy->name = row->kind;
  unit->Setビジュアル();
  glm::vec3 p =
      tile->ThisTransform ? tile->ThisTransform->position() : tile->gameObject().position();
  p.z += grid::kStandingOffsetZ;
  copy->setPosition(p);
  copy->SetActive(true);
  if (Manager->Ui) Manager->Ui->Sign出現表示(copy);
  return unit;
}

// Attaches a copy of the object named by CASE under the unit's ThisTransform. An unknown word, an
// unset source or a unit without a transform gives an empty ObjectRef. Manager may be absent here:
// only the appearance sign is then skipped.
ObjectRef Map::Obj追加(const std::string& CASE, Ref<Unit> UNIT) {
  const std::pair<const char*, ObjectRef tavuli::Map::*> kObjects[] = {
      {"雨", &Map::Obj_雨},        {"乾燥", &Map::Obj天候乾燥}, {"熱波", &Map::Obj天候熱波},
      {"寒波", &Map::Obj天候寒波}, {"木材", &Map::Obj_木材},    {"オーラ", &Map::Obj_オーラ},
  };
  ObjectRef source;
  for (const auto& [name, field] : kObjects)
    if (CASE == name) source = this->*field;
  Unit* unit = UNIT.get();
  if (!source || !unit || !unit->ThisTransform) return {};
  ObjectRef copy = scene().instantiate(source, unit->ThisTransform, false);
  copy->SetActive(true);
  if (Manager && Manager->Ui) Manager->Ui->Sign出現表示(copy);
  return copy;
}

}  // namespace tavuli
