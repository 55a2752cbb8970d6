// The world's consistency in play, as a list of what is broken (empty when all holds):
// - base links: a tile that names a unit as its based unit is that unit's base tile, the unit is
//   alive, and no tile names the controlled unit;
// - registries: every live unit is in exactly one registry, the one of its kind, once; registries
//   hold only live units of their kind; the controlled unit is live;
// - cold land: the cold-tile list holds exactly the "60" tiles at stages 1 to 3, each once.
// The rule tests, the walkthrough tests and the restore fuzzer run it after every step; the
// game itself never does.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli {

namespace invariants {

using Registry = Manager::KindRegistry;

inline std::string tileName(const Hex& tile) {
  return "tile " + tile.gameObject().name;
}

inline std::string unitName(const Unit& unit) {
  const glm::vec3 p = unit.gameObject().position();
  return unit.kind() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

inline bool isTemplate(const Manager& m, const Unit& u) {
  const Map* map = m.Map.get();
  if (!map) return false;
  const Ref<Unit> me(&u);
  return me == map->Unit人類 || me == map->Unit草食動物 || me == map->Unit肉食動物 ||
         me == map->Unitマンモス || me == map->Unit天候;
}

// A "60" tile at stage 1 to 3 must be in the cold-tile list.
inline void checkColdTile(const Manager& m, const Ref<Hex>& ref, const Hex& tile,
                          std::vector<std::string>& out) {
  // The stage first: it rules out most tiles without comparing text.
  if (tile.int段階 < 1 || tile.int段階 > 3 || tile.stringMapNum != vocab::kCode寒冷地) return;
  const std::vector<Ref<Hex>>& cold = m.slotHexList寒冷地;
  if (std::find(cold.begin(), cold.end(), ref) == cold.end())
    out.push_back(tileName(tile) + " is cold land at stage " + std::to_string(tile.int段階) +
                  " but not in the cold-tile list");
}

// One pass over the tiles: base links, and cold land in the cold-tile list.
inline void checkTiles(const Manager& m, std::vector<std::string>& out) {
  for (const Ref<Hex>& ref : m.SlotHexList) {
    // Most tiles name no one: read the based unit only where a link is stored.
    const Hex* tile = ref.get();
    if (!tile) continue;
    checkColdTile(m, ref, *tile, out);
    if (!tile->SlotUnit拠点済.object().id()) continue;
    const Unit* based = tile->SlotUnit拠点済.get();
    if (!based) continue;
    if (based->SlotHex拠点 != ref)
      out.push_back(tileName(*tile) + " names " + unitName(*based) +
                    " as based, but its base tile is " +
                    (based->SlotHex拠点 ? tileName(*based->SlotHex拠点) : std::string("empty")));
    if (based->bool死亡) out.push_back(tileName(*tile) + " names the dead " + unitName(*based));
    if (m.slotUnit選択 && tile->SlotUnit拠点済 == m.slotUnit選択)
      out.push_back(tileName(*tile) + " names the controlled unit " + unitName(*based));
  }
}

// Every live unit the registries hold, with the registry it is in (an index into kRegistries),
// ordered by unit: how often a unit is listed, and where, is then one lookup.
struct Listing {
  const Unit* unit;
  size_t registry;
  bool operator<(const Listing& o) const {
    return unit != o.unit ? std::less<const Unit*>()(unit, o.unit) : registry < o.registry;
  }
};

inline std::vector<Listing> listings(const Manager& m) {
  std::vector<Listing> all;
  for (size_t r = 0; r < Manager::kRegistries.size(); ++r)
    for (const Ref<Unit>& ref : m.*(Manager::kRegistries[r].units))
      if (const Unit* u = ref.get()) all.push_back({u, r});
  std::sort(all.begin(), all.end());
  return all;
}

// How often `u` is listed in registry `r` (any registry, for r past the last).
inline size_t timesListed(const std::vector<Listing>& all, const Unit* u, size_t r) {
  const auto [from, to] = std::equal_range(
      all.begin(), all.end(), Listing{u, 0},
      [](const Listing& a, const Listing& b) { return std::less<const Unit*>()(a.unit, b.unit); });
  size_t n = 0;
  for (auto it = from; it != to; ++it) n += r >= Manager::kRegistries.size() || it->registry == r;
  return n;
}

inline void checkRegistries(const Manager& m, std::vector<std::string>& out) {
  const std::vector<Listing> all = listings(m);
  for (size_t r = 0; r < Manager::kRegistries.size(); ++r) {
    const Registry& reg = Manager::kRegistries[r];
    const std::vector<Ref<Unit>>& list = m.*(reg.units);
    for (size_t i = 0; i < list.size(); ++i) {
      const Unit* u = list[i].get();
      // Named only for a fault: the check runs after every frame.
      const auto where = [&] {
        return std::string("registry ") + reg.kind + " entry " + std::to_string(i);
      };
      if (!u) {
        out.push_back(where() + " is a destroyed unit");
        continue;
      }
      if (u->kind() != reg.kind) out.push_back(where() + " is " + unitName(*u));
      if (u->bool死亡) out.push_back(where() + " is the dead " + unitName(*u));
      if (timesListed(all, u, r) > 1 &&
          std::find(list.begin(), list.end(), list[i]) == list.begin() + long(i))
        out.push_back(where() + " is listed more than once: " + unitName(*u));
    }
  }
  // Every live unit in the scene is in the registry of its kind, and in no other. Units take part
  // in contacts, so the scene's contact list names them all (templates are inactive, so not).
  m.scene().forEachHooked(kHookContacts, [&](Component& c) {
    const Unit* u = dynamic_cast<const Unit*>(&c);
    if (!u || isTemplate(m, *u)) return;
    size_t own = Manager::kRegistries.size();
    for (size_t r = 0; r < Manager::kRegistries.size(); ++r)
      if (u->kind() == Manager::kRegistries[r].kind) own = r;
    if (own == Manager::kRegistries.size()) {
      out.push_back(unitName(*u) + " is a unit of no kind");
      return;
    }
    const size_t inOwn = timesListed(all, u, own);
    if (timesListed(all, u, Manager::kRegistries.size()) > inOwn)
      out.push_back(unitName(*u) + " is in the registry of another kind");
    if (!u->bool死亡 && inOwn == 0) out.push_back(unitName(*u) + " is live but in no registry");
  });
  if (const Unit* c = m.slotUnit選択.get()) {
    if (c->bool死亡) out.push_back("the controlled unit " + unitName(*c) + " is dead");
  }
}

inline void checkColdList(const Manager& m, std::vector<std::string>& out) {
  const std::vector<Ref<Hex>>& cold = m.slotHexList寒冷地;
  for (size_t i = 0; i < cold.size(); ++i) {
    const Hex* tile = cold[i].get();
    const std::string where = "cold-tile list entry " + std::to_string(i);  // a few entries only
    if (!tile) {
      out.push_back(where + " is a destroyed tile");
      continue;
    }
    if (tile->stringMapNum != vocab::kCode寒冷地 || tile->int段階 < 1 || tile->int段階 > 3)
      out.push_back(where + " is " + tileName(*tile) + " (code " + tile->stringMapNum + ", stage " +
                    std::to_string(tile->int段階) + ")");
    if (std::find(cold.begin(), cold.end(), cold[i]) != cold.begin() + long(i))
      out.push_back(where + " repeats " + tileName(*tile));
  }
}

}  // namespace invariants

inline std::vector<std::string> CheckInvariants(const Manager& manager) {
  using namespace invariants;
  std::vector<std::string> out;
  checkTiles(manager, out);
  checkRegistries(manager, out);
  checkColdList(manager, out);
  return out;
}

}  // namespace tavuli
