// Table-driven row tests: each case builds a small world in which exactly one row (or none) should
// apply when the controlled unit walks onto the tile T, then checks the row applied, the trace of
// what a player notices, in order, and the state the row leaves. The world's invariants are checked
// before and after the entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rules_world.h"
#include "world/gamestate/missions.h"
#include "world/units/rules_sets.h"

namespace tavuli::rulestest {

struct Fx {
  RulesWorld w;
  Ref<Hex> A;                  // where the controlled unit comes from
  Ref<Hex> T;                  // the tile it walks onto
  Ref<Unit> u;                 // the controlled, entering unit
  Ref<Unit> O;                 // T's based unit, when the case has one
  Ref<Unit> other;             // a further unit the case needs
  std::vector<Ref<Hex>> near;  // tiles next to T
};

struct RowCase {
  const char* name;
  const char* rule;                // the row that must apply; "" when none may
  std::function<void(Fx&)> setup;  // builds tiles and units; the game starts after it
  std::vector<std::string> trace;
  std::function<void(Fx&)> check;
};

// A tile next to T (T is at column 5, row 5; these are its six neighbours).
inline const grid::Cell kNear[6] = {{4, 5}, {6, 5}, {5, 4}, {6, 4}, {5, 6}, {6, 6}};
inline const grid::Cell kT{5, 5};
inline const grid::Cell kA{1, 1};

// The signs each row makes, written out a second time, apart from the rule tables: destruction
// icons, hit icons and effect signs (-1: depends on the case, checked there).
struct RowSigns {
  const char* rule;
  int destroy, hit, effects;
};
inline const RowSigns kRowSigns[] = {
    {"H1", 1, 0, 0},  {"H2", 0, 0, 0},  {"H3", 0, 0, 1},  {"H4", 0, 0, 1},  {"H5", 0, 0, 0},
    {"H6", 1, 0, 0},  {"H7", 1, 0, 0},  {"H8", 1, 0, 0},  {"C1", 0, 0, 0},  {"M1", 1, 0, 0},
    {"M2", 1, 0, 0},  {"M3", 1, 0, 0},  {"M4", 1, 0, 0},  {"W0a", 0, 0, 1}, {"W0b", 0, 0, 0},
    {"W0c", 0, 0, 1}, {"W0d", 0, 0, 1}, {"W0e", 0, 0, 1}, {"W1a", 0, 0, 0}, {"W1b", 1, 0, 0},
    {"W1c", 0, 0, 0}, {"W1d", 0, 0, 1}, {"W1e", 0, 0, 0}, {"W1f", 0, 0, 1}, {"W1g", 0, 0, 1},
    {"W1h", 0, 0, 1}, {"W1i", 0, 0, 1}, {"W1j", 0, 0, 1}, {"W1k", 0, 0, 1}, {"W2a", 0, 0, 1},
    {"W2b", 1, 0, 1}, {"W2c", 0, 0, 0}, {"W3a", 0, 0, 1}, {"W3b", 0, 0, 1}, {"W3c", 0, 0, 0},
    {"W3d", 0, 0, 1}, {"W4a", 0, 0, 1}, {"W4b", 0, 0, 0}, {"W4c", 0, 0, 1}, {"W4d", 1, 0, 1},
    {"W4e", 0, 0, 1}, {"E1", 1, 0, 1},  {"E2", 1, 0, 0},  {"E3", 1, 0, 0},  {"X1", 0, 0, 2},
    {"D1", 0, 0, 1},  {"D2", 0, 0, 2},  {"D3", 0, 0, 0},  {"D4", 0, 0, 2},  {"D5", 0, 0, 2},
    {"D6", 0, 0, 0},  {"D7", 0, 0, 0},  {"F1a", 0, 1, 0}, {"F1b", 0, 0, 0}, {"F2", 0, 1, 2},
    {"F3", 0, 1, 2},  {"F4", 0, 1, -1}, {"F5", 0, 0, 0},  {"G1", 0, 0, 1},  {"G2", 0, 0, 0},
    {"G3", 0, 0, 0},  {"K1", 0, 0, 0},  {"K2", 0, 0, 0},  {"K3", 0, 0, 0},  {"K4", 0, 0, 0},
    {"K5", 0, 0, 0},  {"L1", 0, 0, 0},  {"L2", 0, 0, 0},  {"", 0, 0, 0},
};

inline void ExpectRowSigns(RulesWorld& w, const std::string& rule) {
  for (const RowSigns& r : kRowSigns) {
    if (rule != r.rule) continue;
    EXPECT_EQ(w.count("Sign破壊(Clone)"), size_t(r.destroy)) << "destruction icons of " << rule;
    EXPECT_EQ(w.count("Signヒット(Clone)"), size_t(r.hit)) << "hit icons of " << rule;
    if (r.effects >= 0) {
      EXPECT_EQ(w.effects().size(), size_t(r.effects)) << "effect signs of " << rule;
    }
    return;
  }
  ADD_FAILURE() << "no sign entry for row " << rule;
}

// A row that hands control to a unit it places saves once the whole row is done: a mission it
// earns after the placement is in the save too.
inline void ExpectSavedMissionsAsPlayed(RulesWorld& w) {
  PrefStore& store = w.engine.prefs();
  if (!store.HasKey(save_keys::kMissions)) return;  // the entry did not save
  std::string played;
  for (size_t k = 0; k < size_t(kMissionCount); ++k)
    played += std::to_string(w.manager->mission(k));
  EXPECT_EQ(store.GetString(save_keys::kMissions), played) << "the save misses what the row earned";
}

inline void RunRowCases(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f;
    c.setup(f);
    f.w.start();
    EXPECT_WORLD_CONSISTENT(f.w);
    ASSERT_TRUE(f.u && f.T) << "the case must name the entering unit and its tile";
    const bool wouldKeep = rules::WouldKeep(*f.u, *f.T);
    const int stateBefore = f.u->int一時変化;
    const bool free = !f.T->SlotUnit拠点済;
    f.w.walkOnto(f.u, f.T);
    EXPECT_EQ(f.w.lastRule(), c.rule);
    // The dry run a tapped route asks agrees with the entry: where it said the unit keeps what it
    // carries and keeps control, the unit did; on a free tile it said so wherever the unit did.
    const bool kept = f.u && f.u->int一時変化 == stateBefore && f.w.manager->slotUnit選択 == f.u;
    EXPECT_TRUE(!wouldKeep || kept) << "the dry run missed what the entry changed";
    EXPECT_TRUE(!(free && kept) || wouldKeep) << "the dry run saw a change the entry did not make";
    EXPECT_LE(f.w.rulesApplied.size(), 1u) << "at most one row per entry";
    EXPECT_EQ(f.w.trace(), c.trace);
    ExpectSavedMissionsAsPlayed(f.w);
    ExpectRowSigns(f.w, c.rule);
    if (c.check) c.check(f);
    EXPECT_WORLD_CONSISTENT(f.w);
  }
  // Once achieved, a mission is never called again: the same entries with every counter at 1 run
  // the same rows and show the same, without the announcements.
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", with every mission done");
    Fx f;
    c.setup(f);
    for (size_t k = 0; k < kMissions.size(); ++k) f.w.manager->mission(k) = 1;
    f.w.start();
    f.w.walkOnto(f.u, f.T);
    EXPECT_EQ(f.w.lastRule(), c.rule);
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.trace.size(); ++i) {
      if (c.trace[i].rfind("mission ", 0) == 0) {
        if (i + 1 < c.trace.size() && c.trace[i + 1] == "sound 達成") ++i;
        continue;
      }
      expected.push_back(c.trace[i]);
    }
    EXPECT_EQ(f.w.trace(), expected);
    EXPECT_WORLD_CONSISTENT(f.w);
  }
}

// The standing point of a tile.
inline glm::vec3 standing(Ref<Hex> t) {
  glm::vec3 p = t.object()->position();
  p.z += grid::kStandingOffsetZ;
  return p;
}

}  // namespace tavuli::rulestest
