#include "game/persistence/restore.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/persistence/pref_arrays.h"
#include "game/persistence/save.h"
#include "world/gamestate/missions.h"
#include "world/map/grid.h"

namespace tavuli {

namespace {

bool isDigitAt(const std::string& s, size_t i) {
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}
// A saved change string's digit, 0 when it is missing or not a digit.
int digitAt(const std::string& s, size_t i) {
  return isDigitAt(s, i) ? s[i] - '0' : 0;
}

std::vector<int> readMissions(const PrefStore& store, Log& log) {
  // Characters, not bytes: a stray non-ASCII character must not shift the counters after it.
  auto units = PrefArrays::toUtf16(store.GetString(save_keys::kMissions));
  if (!units) {
    log.warn("saved missions \"STRING実績\" are not text; every counter reads 0");
    units.emplace();
  }
  while (units->size() < size_t(kMissionCount)) units->push_back(u'0');
  std::vector<int> counters(size_t(kMissionCount), 0);
  for (size_t k = 0; k < size_t(kMissionCount); ++k) {
    const char16_t c = (*units)[k];
    if (c == u'0' || c == u'1') {
      counters[k] = int(c - u'0');
    } else if (c >= u'2' && c <= u'9') {
      // A counter is done or not; the rules already take any digit but 0 for done.
      counters[k] = 1;
      log.warn("saved missions \"STRING実績\": character " + std::to_string(k + 1) + " is " +
               char(c) + ", not 0 or 1; mission " + kMissions[k].word + " reads done");
    } else {
      log.warn("saved missions \"STRING実績\": character " + std::to_string(k + 1) +
               " is not a digit; mission " + kMissions[k].word + " reads 0");
    }
  }
  return counters;
}

std::vector<SavedUnit> readUnits(const PrefStore& store, Log& log) {
  auto names = PrefArrays::ReadStringArray(store, log, save_keys::kUnitNames);
  auto changes = PrefArrays::ReadStringArray(store, log, save_keys::kUnitChanges);
  auto xs = PrefArrays::ReadIntArray(store, log, save_keys::kUnitX);
  auto zs = PrefArrays::ReadIntArray(store, log, save_keys::kUnitZ);
  // The arrays are written together; if they disagree, only entries present in all four are
  // whole records.
  const size_t n = std::min({names.size(), changes.size(), xs.size(), zs.size()});
  if (n != names.size() || n != changes.size() || n != xs.size() || n != zs.size())
    log.warn("saved units: the four unit arrays differ in length (" + std::to_string(names.size()) +
             ", " + std::to_string(xs.size()) + ", " + std::to_string(zs.size()) + ", " +
             std::to_string(changes.size()) + "); " + std::to_string(n) + " units are restored");
  std::vector<SavedUnit> units(n);
  for (size_t i = 0; i < n; ++i) {
    SavedUnit& u = units[i];
    u.kind = names[i];
    u.x = xs[i];
    u.z = zs[i];
    // State and grade, one digit each.
    const std::string& change = changes[i];
    u.damagedChange = !isDigitAt(change, 0) || !isDigitAt(change, 1);
    u.change = digitAt(change, 0);
    u.look = digitAt(change, 1);
  }
  return units;
}

}  // namespace

SavedWorld readSavedWorld(const PrefStore& store, Log& log) {
  SavedWorld saved;
  if (store.HasKey(save_keys::kMissions)) saved.missions = readMissions(store, log);
  if (store.HasKey(save_keys::kStages)) {
    saved.stages = PrefArrays::ReadIntArray(store, log, save_keys::kStages);
    if (saved.stages->size() != size_t(grid::kTiles))
      log.warn("saved stages \"SAVEHEXLISTint段階\" hold " + std::to_string(saved.stages->size()) +
               " entries for " + std::to_string(grid::kTiles) +
               " tiles; missing stages read 0, extra ones are ignored");
  }
  if (store.HasKey(save_keys::kUnitNames)) {
    saved.units = readUnits(store, log);
    saved.selected = store.HasKey(save_keys::kSelected) ? store.GetInt(save_keys::kSelected, 0) : 0;
  }
  return saved;
}

}  // namespace tavuli
