/*
 * Builds one ordered JSON snapshot of the world. The unit list is gathered before the fields that
 * point into it, because the controlled unit and each tile's based unit are written as positions
 * in that list. Live units come from the manager's registries and dead ones from a scan of the
 * scene, so without a manager only dead units can appear.
 */
#include "start/world_state.h"

#include <cmath>

#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

using OJson = nlohmann::ordered_json;

// Positions to a thousandth: enough to tell tiles and steps apart, short to read.
double rounded(float v) {
  // Widened to double before scaling, so 2.34567 becomes 2346 and then 2.346; a float result would
  // print with extra digits once stored as a double.
  return std::round(double(v) * 1000.0) / 1000.0;
}

OJson tileName(const Ref<Hex>& tile) {
  const Hex* h = tile.get();
  return h ? OJson(h->gameObject().name) : OJson(nullptr);
}

template <class T>
OJson indexOf(const std::vector<const T*>& list, const T* item) {
  if (!item) return nullptr;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == item) return i;
  // A unit that is in neither pass of the list gives null, the same answer as no unit at all.
  return nullptr;
}

}  // namespace

OJson worldState(const Game& game) {
  return worldState(game.engine().scene, game.manager(), game.outside());
}

OJson worldState(const Scene& scene, const Manager* m, const GameOutside* outside) {
  OJson state;
  OJson missions = OJson::object();
  int done = 0;
  for (const auto& slot : kMissions) {
    const int v = m ? m->*slot.counter : 0;
    missions[slot.word] = v;
    done += v != 0;
  }
  state["missions"] = missions;
  // The count takes each mission with a nonzero counter once, whatever its value: counters 2, 0
  // and 1 make 2, not 3.
  state["completion"] = completionRate(done);
  state["goal"] = m ? currentGoalLine(*m) : 0;
  const Ui* ui = outside ? outside->Ui.get() : nullptr;
  const UiText* message = ui ? ui->TextMessage.get() : nullptr;
  state["message"] = message ? message->text : "";

  // Units: the registries in the save's order, then the dead still lying in the scene.
  std::vector<const Unit*> units;
  if (m) {
    for (const Manager::KindRegistry& registry : Manager::kRegistries)
      for (const Ref<Unit>& ref : m->*registry.units)
        if (const Unit* u = ref.get(); u && !u->bool死亡) units.push_back(u);
  }
  // The registry pass took only live units and this one takes only dead ones, so no unit is listed
  // by both.
  scene.forEachObject([&](const GameObject& obj) {
    if (const Unit* u = obj.get<Unit>(); u && u->bool死亡) units.push_back(u);
  });

  state["controlled"] =
      m ? indexOf(units, static_cast<const Unit*>(m->slotUnit選択.get())) : OJson(nullptr);
  state["flags"] = {
      {"boolゲーム開始", m && m->boolゲーム開始},
      {"boolHexOut", m && m->boolHexOut},
      {"bool神聖な力", m && m->bool神聖な力},
      {"bool神聖なマンモス", m && m->bool神聖なマンモス},
  };

  OJson unitList = OJson::array();
  for (const Unit* u : units) {
    const glm::vec3 p = u->gameObject().position();
    unitList.push_back({{"kind", u->kind()},
                        {"state", u->int一時変化},
                        {"grade", u->int外見},
                        {"x", rounded(p.x)},
                        {"z", rounded(p.z)},
                        {"base", tileName(u->SlotHex拠点)},
                        {"entered", tileName(u->SlotHexEnter)},
                        {"dead", u->bool死亡}});
  }
  state["units"] = unitList;

  OJson tiles = OJson::array();
  // Empty references are skipped, so a tile's position here can be lower than in SlotHexList.
  if (m) {
    for (const Ref<Hex>& ref : m->SlotHexList) {
      const Hex* h = ref.get();
      if (!h) continue;
      tiles.push_back(
          {{"name", h->gameObject().name},
           {"code", h->stringMapNum},
           {"stage", h->int段階},
           {"class", h->terrainClass()},
           {"based", indexOf(units, static_cast<const Unit*>(h->SlotUnit拠点済.get()))}});
    }
  }
  state["tiles"] = tiles;
  return state;
}

}  // namespace tavuli
