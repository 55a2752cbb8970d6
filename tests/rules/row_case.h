// Table-driven row tests: each case builds a small world in which exactly one row (or none) should
// apply when the controlled unit walks onto the tile T, then checks the row applied, the trace of
// what a player notices, in order, and the state the row leaves. The world's invariants are checked
// before and after the entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rules_world.h"

namespace tavuli::rulestest {

struct Fx {
  RulesWorld w;
  Ref<Hex> A;  // where the controlled unit comes from
  Ref<Hex> T;  // the tile it walks onto
  Ref<Unit> u;  // the controlled, entering unit
  Ref<Unit> O;  // T's based unit, when the case has one
  Ref<Unit> other;  // a further unit the case needs
  std::vector<Ref<Hex>> near;  // tiles next to T
};

struct RowCase {
  const char* name;
  const char* rule;  // the row that must apply; "" when none may
  std::function<void(Fx&)> setup;  // builds tiles and units; the game starts after it
  std::vector<std::string> trace;
  std::function<void(Fx&)> check;
};

// A tile next to T (T is at column 5, row 5; these are its six neighbours).
inline const grid::Cell kNear[6] = {{4, 5}, {6, 5}, {5, 4}, {6, 4}, {5, 6}, {6, 6}};
inline const grid::Cell kT{5, 5};
inline const grid::Cell kA{1, 1};

inline void RunRowCases(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f;
    c.setup(f);
    f.w.start();
    EXPECT_WORLD_CONSISTENT(f.w);
    ASSERT_TRUE(f.u && f.T) << "the case must name the entering unit and its tile";
    f.w.walkOnto(f.u, f.T);
    EXPECT_EQ(f.w.lastRule(), c.rule);
    EXPECT_LE(f.w.rulesApplied.size(), 1u) << "at most one row per entry";
    EXPECT_EQ(f.w.trace(), c.trace);
    if (c.check) c.check(f);
    EXPECT_WORLD_CONSISTENT(f.w);
  }
}

// The standing point of a tile.
inline glm::vec3 standing(Ref<Hex> t) {
  glm::vec3 p = t.object()->position();
  p.z += grid::kStandingOffsetZ;
  return p;
}

inline ObjectRef node(Ref<Unit> u) { return u->ThisTransform; }
inline ObjectRef node(Ref<Hex> t) { return t.object(); }

}  // namespace tavuli::rulestest
