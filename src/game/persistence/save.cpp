#include "game/persistence/save.h"

#include <cmath>

#include "engine/engine.h"
#include "game/persistence/pref_arrays.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// The leading decimal number of `s` (optional sign), 0 when there is none.
int leadingInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000; ++i) {
    v = v * 10 + (s[i] - '0');
    any = true;
  }
  return any ? int(negative ? -v : v) : 0;
}

// The controlled unit's stored coordinate. The reader takes 0 for "no unit", so a position that
// rounds to 0 (a cloud just past the map's east edge) is stored one step to the side it lies on,
// or towards the map (`towardMap`) when it lies exactly on 0.
int storedCoordinate(float p, int towardMap) {
  const int r = Save::roundCoordinate(p);
  if (r != 0) return r;
  return p > 0.0f ? 1 : p < 0.0f ? -1 : towardMap;
}

// Tile centres lie at negative x and positive z.
constexpr int kMapSideX = -1, kMapSideZ = 1;

}  // namespace

int Save::roundCoordinate(float p) {
  // Half-way cases go to the even neighbour; every other value to the nearest integer.
  const float f = std::floor(p);
  float r;
  if (p - f == 0.5f) {
    r = std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
  } else {
    r = p >= 0.0f ? std::floor(p + 0.5f) : std::ceil(p - 0.5f);
  }
  // Far outside the map a position cannot become a tile; keep the conversion defined anyway.
  if (!(r > -2147483520.0f && r < 2147483520.0f)) return 0;
  return int(r);
}

void Save::save() {
  if (!Manager) return;
  PrefStore& store = engine().prefs();
  saveInto(store);
  // A store that holds back from writing keeps the world in memory only: that is no save.
  if (store.saving()) engine().event("save");
}

void Save::saveInto(PrefStore& store) {
  tavuli::Manager* mgr = Manager.get();
  if (!mgr) return;
  Log& log = engine().log;

  // The missions, one digit each, in their stored order.
  std::string missions;
  for (size_t k = 0; k < kMissions.size(); ++k) missions += std::to_string(mgr->mission(k));
  store.SetString(save_keys::kMissions, missions);

  // Every tile's stage in creation order.
  SAVEHEXLISTint段階.assign(mgr->SlotHexList.size(), 0);
  for (size_t k = 0; k < mgr->SlotHexList.size(); ++k)
    if (const Hex* h = mgr->SlotHexList[k].get()) SAVEHEXLISTint段階[k] = h->int段階;
  PrefArrays::WriteIntArray(store, log, save_keys::kStages, SAVEHEXLISTint段階);

  // The units to keep: the registries in the stored order, the controlled unit moved last.
  // A destroyed unit (empty handle) or one already dead is not brought back by a restart.
  const Ref<Unit> selected = mgr->slotUnit選択;
  std::vector<Ref<Unit>> units;
  for (const tavuli::Manager::KindRegistry& registry : tavuli::Manager::kRegistries)
    for (const Ref<Unit>& u : mgr->*registry.units)
      if (u && (u == selected || !u->bool死亡)) units.push_back(u);
  for (auto it = units.begin(); it != units.end(); ++it)
    if (*it == selected) {
      units.erase(it);
      break;
    }
  if (selected) {
    units.push_back(selected);
  } else {
    // No unit under control (it was destroyed): an index no entry has, so that a restart does
    // not take an older save's index for one of these units.
    store.SetInt(save_keys::kSelected, -1);
  }

  // The four unit arrays: kind, where it stands (x and z), and state and grade as two digits.
  const size_t n = units.size();
  SAVEUNITNAMELIST.assign(n, std::string());
  SAVEUNITXLIST.assign(n, 0);
  SAVEUNITZLIST.assign(n, 0);
  SAVEUNIT変化LIST.assign(n, std::string());
  for (size_t i = 0; i < n; ++i) {
    const Unit& u = *units[i];
    SAVEUNITNAMELIST[i] = u.kind();
    SAVEUNIT変化LIST[i] = std::to_string(u.int一時変化) + std::to_string(u.int外見);
    if (units[i] == selected) {
      store.SetInt(save_keys::kSelected, int(i));
      const glm::vec3 p = u.gameObject().position();
      SAVEUNITXLIST[i] = storedCoordinate(p.x, kMapSideX);
      SAVEUNITZLIST[i] = storedCoordinate(p.z, kMapSideZ);
    } else if (const Hex* base = u.SlotHex拠点.get()) {
      const std::string& s = base->gameObject().name;
      const size_t c = s.find(',');
      if (c != std::string::npos) {
        SAVEUNITXLIST[i] = leadingInt(s.substr(0, c));
        SAVEUNITZLIST[i] = leadingInt(s.substr(c + 1));
      }
    }
  }

  // The arrays go to the store together.
  PrefArrays::WriteStringArray(store, log, save_keys::kUnitNames, SAVEUNITNAMELIST);
  PrefArrays::WriteIntArray(store, log, save_keys::kUnitX, SAVEUNITXLIST);
  PrefArrays::WriteIntArray(store, log, save_keys::kUnitZ, SAVEUNITZLIST);
  PrefArrays::WriteStringArray(store, log, save_keys::kUnitChanges, SAVEUNIT変化LIST);
}

void Save::bind(Binder& b) {
  b.field("Manager", Manager);
}

}  // namespace tavuli
