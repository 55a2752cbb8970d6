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

std::vector<int> readMissions(const PrefStore& store, Log& log, std::vector<std::string>& damage) {
  // Characters, not bytes: a stray non-ASCII character must not shift the counters after it.
  auto units = PrefArrays::toUtf16(store.GetString(save_keys::kMissions));
  if (!units) {
    log.warn("saved missions \"STRING実績\" are not text; every counter reads 0");
    damage.push_back(save_keys::kMissions);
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
      if (damage.empty() || damage.back() != save_keys::kMissions)
        damage.push_back(save_keys::kMissions);
    }
  }
  return counters;
}

std::vector<SavedUnit> readUnits(const PrefStore& store, Log& log, std::vector<std::string>& damage,
                                 size_t& saved) {
  bool bad[4] = {};
  auto names = PrefArrays::ReadStringArray(store, log, save_keys::kUnitNames, &bad[0]);
  auto changes = PrefArrays::ReadStringArray(store, log, save_keys::kUnitChanges, &bad[1]);
  auto xs = PrefArrays::ReadIntArray(store, log, save_keys::kUnitX, &bad[2]);
  auto zs = PrefArrays::ReadIntArray(store, log, save_keys::kUnitZ, &bad[3]);
  const char* keys[4] = {save_keys::kUnitNames, save_keys::kUnitChanges, save_keys::kUnitX,
                         save_keys::kUnitZ};
  for (int k = 0; k < 4; ++k)
    if (bad[k]) damage.push_back(keys[k]);
  // The arrays are written together; if they disagree, only entries present in all four are
  // whole records.
  const size_t n = std::min({names.size(), changes.size(), xs.size(), zs.size()});
  saved = std::max({names.size(), changes.size(), xs.size(), zs.size()});
  if (n != saved) {
    log.warn("saved units: the four unit arrays differ in length (" + std::to_string(names.size()) +
             ", " + std::to_string(xs.size()) + ", " + std::to_string(zs.size()) + ", " +
             std::to_string(changes.size()) + "); " + std::to_string(n) + " units are restored");
    damage.push_back("the unit arrays differ in length");
  }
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
  for (const SavedUnit& u : units)
    if (u.damagedChange) {
      damage.push_back(save_keys::kUnitChanges);
      break;
    }
  return units;
}

// The index of the controlled unit. The save writes that unit last, and -1 when no unit was under
// control; any other value is damage, and the last saved unit is taken, as is the last one when
// the index is missing.
int readSelected(const PrefStore& store, Log& log, size_t saved) {
  const int last = int(saved) - 1;
  if (!store.HasKey(save_keys::kSelected)) {
    log.warn("saved game has no controlled unit index \"intUnit選択Num\"; the last saved unit (" +
             std::to_string(last) + ") is taken");
    return last;
  }
  const int a = store.GetInt(save_keys::kSelected, 0), b = store.GetInt(save_keys::kSelected, 1);
  if (a != b) {
    log.warn(
        "saved controlled unit index \"intUnit選択Num\" is not a number; the last saved unit (" +
        std::to_string(last) + ") is taken");
    return last;
  }
  if (a == -1 || a == last) return a;
  log.warn("saved controlled unit index \"intUnit選択Num\" is " + std::to_string(a) +
           ", not the last saved unit (" + std::to_string(last) + "); the last one is taken");
  return last;
}

}  // namespace

SavedWorld readSavedWorld(const PrefStore& store, Log& log) {
  SavedWorld saved;
  if (store.HasKey(save_keys::kMissions)) saved.missions = readMissions(store, log, saved.damage);
  if (store.HasKey(save_keys::kStages)) {
    bool bad = false;
    saved.stages = PrefArrays::ReadIntArray(store, log, save_keys::kStages, &bad);
    if (saved.stages->size() != size_t(grid::kTiles)) {
      log.warn("saved stages \"SAVEHEXLISTint段階\" hold " + std::to_string(saved.stages->size()) +
               " entries for " + std::to_string(grid::kTiles) +
               " tiles; missing stages read 0, extra ones are ignored");
      bad = true;
    }
    if (bad) saved.damage.push_back(save_keys::kStages);
  }
  if (store.HasKey(save_keys::kUnitNames)) {
    size_t written = 0;
    saved.units = readUnits(store, log, saved.damage, written);
    saved.selected = readSelected(store, log, written);
  }
  return saved;
}

SavedWorld restoreSavedWorld(PrefStore& store, Log& log) {
  SavedWorld saved = readSavedWorld(store, log);
  if (!saved.damage.empty()) {
    std::string why = "damaged values:";
    for (const std::string& d : saved.damage) why += " " + d;
    store.keepAsideDamaged(why);
  }
  return saved;
}

}  // namespace tavuli
