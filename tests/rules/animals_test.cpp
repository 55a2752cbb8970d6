// Rows of the herbivore (H1-H8), carnivore (C1) and mammoth (M1-M4) rule sets, with their
// near-misses.
#include <gtest/gtest.h>

#include "row_case.h"

namespace tavuli::rulestest {
namespace {

// T of (code, stage) at kT; the controlled unit of `placement` carrying `state` comes from A.
void Basic(Fx& f, const char* code, int stage, const char* placement, int state = 0) {
  // The unit needs A to exist before it can start there, so the tiles come first. A is bare
  // ground, "20" at stage 0. Cases that need an occupant on T add it after this call.
  f.A = f.w.tile(kA.column, kA.row, "20", 0);
  f.T = f.w.tile(kT.column, kT.row, code, stage);
  f.u = f.w.controlled(placement, f.A, state);
}

// k picks the place around T, while f.near grows in the order of the calls. A case that calls only
// Near(f, 2, ...) therefore finds its tile at f.near[0], not at f.near[2].
Ref<Hex> Near(Fx& f, int k, const char* code, int stage) {
  Ref<Hex> t = f.w.tile(kNear[k].column, kNear[k].row, code, stage);
  f.near.push_back(t);
  return t;
}

// A tile away from T (not a neighbour), for units based elsewhere.
Ref<Hex> Far(Fx& f, int column, const char* code = "21", int stage = 0) {
  // The row is fixed, so the column alone keeps such tiles apart. A case with two distant units
  // must give them different columns, as 12 and 14 in the H2 near-miss with a carnivore.
  return f.w.tile(column, 15, code, stage);
}

void GrassEntries(Fx& f, size_t n) {
  // Clearing first makes n the exact count whatever the setup has put in the list. The same tile A
  // is entered n times, because the cases rely on the number of entries and not on which tiles
  // they are.
  f.w.manager->slotHexList草原.clear();
  for (size_t i = 0; i < n; ++i) f.w.manager->slotHexList草原.push_back(f.A);
}

Ref<Unit> Controlled(Fx& f) {
  return f.w.manager->slotUnit選択;
}

// Each case gives a title, the rule expected to apply ("" for none), the setup, the expected trace
// and further checks, or nullptr where the trace says enough. The trace mixes the rule's own
// events with the after-steps, and the ground sound follows the stage the rule leaves: H1 takes T
// from 1 to 0 and ends with footsteps alone, while its near-miss stays at 1 and adds "sound 草".
TEST(HerbivoreRows, EachRowAndItsNearMisses) {
  const std::string seedName = term(66);
  RunRowCases({
      {"H1: the first mammoth; the herbivore keeps its seed",
       "H1",
       [](Fx& f) { Basic(f, "21", 1, "草食動物", 1); },
       {"switch 草食動物 -> マンモス", "sound マンモス", "mission 小さいマンモス", "sound 達成",
        "sound 足音"},
       [](Fx& f) {
         // The grain is spent, so the stage falls from 1 to 0, but the seed is not: the herbivore
         // still has state 1 and its sign below.
         EXPECT_EQ(f.T->int段階, 0);
         // Must stop the case on failure, since the next line takes element 0.
         ASSERT_EQ(f.w.manager->slotUnitListマンモス.size(), 1u);
         const Ref<Unit> m = f.w.manager->slotUnitListマンモス[0];
         EXPECT_EQ(Controlled(f), m);
         EXPECT_EQ(m->int外見, 0);
         // The new mammoth stands on T and has control, yet the base on T goes to the herbivore.
         // Standing on a tile and being based there are separate facts, and the rows that make a
         // unit check both.
         EXPECT_EQ(m.object()->position(), standing(f.T));
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u) << "the herbivore given up is based on T";
         EXPECT_EQ(f.u->int一時変化, 1);
         EXPECT_TRUE(f.u->SlotSign一時所有物);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"H1 near-miss: a mammoth exists, nothing happens",
       "",
       [](Fx& f) {
         // Same tile and same seed as H1. The mammoth is far from T, so its mere existence holds
         // the rule back, not its nearness.
         Basic(f, "21", 1, "草食動物", 1);
         f.w.based("マンモス", Far(f, 10));
       },
       {"sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(Controlled(f), f.u);
       }},
      {"H1 near-miss: T occupied, no rule; the occupant takes control",
       "",
       [](Fx& f) {
         // The occupant is based on T before the herbivore arrives. No rule runs, but the
         // after-steps still hand over control.
         Basic(f, "21", 1, "草食動物", 0);
         f.O = f.w.based("人類", f.T);
       },
       {"switch 草食動物 -> 人類", "sound 人類", msg("操作ユニット切り替え", term(48)),
        "sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(Controlled(f), f.O);
         // The two trade places: the human gets control and the arriving herbivore gets the base
         // on T.
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
         EXPECT_TRUE(f.w.manager->slotUnitListマンモス.empty());
       }},
      {"H2: the carnivore, while a spear carrier holds a base",
       "H2",
       [](Fx& f) {
         // State 7 makes the human a spear carrier, and based gives it the tile it stands on. The
         // near-miss below keeps the state and drops the base.
         Basic(f, "20", 1, "草食動物", 0);
         f.other = f.w.based("人類", Far(f, 12), 7);
       },
       {"switch 草食動物 -> 肉食動物", "sound 肉食動物", "mission 肉食動物", "sound 達成",
        "sound 足音", "sound 草"},
       [](Fx& f) {
         ASSERT_EQ(f.w.manager->slotUnitList肉食動物.size(), 1u);
         EXPECT_EQ(Controlled(f), f.w.manager->slotUnitList肉食動物[0]);
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
         EXPECT_EQ(f.T->int段階, 1) << "H2 leaves the grass";
       }},
      {"H2 on grass of green land",
       "H2",
       [](Fx& f) {
         // Here the herbivore carries a seed, and the check on its state shows that H2 does not
         // use it up.
         Basic(f, "21", 2, "草食動物", 1);
         f.w.based("人類", Far(f, 12), 7);
       },
       {"switch 草食動物 -> 肉食動物", "sound 肉食動物", "mission 肉食動物", "sound 達成",
        "sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.u->int一時変化, 1); }},
      {"H2 near-miss: the spear carrier holds no base",
       "",
       [](Fx& f) {
         // spawn where H2 has based: the same human with the same state on the same tile, only
         // without a base.
         Basic(f, "20", 1, "草食動物", 0);
         f.w.spawn("人類", Far(f, 12), 7);
       },
       {"sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_TRUE(f.w.manager->slotUnitList肉食動物.empty()); }},
      {"H2 near-miss: a carnivore exists",
       "",
       [](Fx& f) {
         // All that H2 asks for is present, spear carrier included. The existing carnivore alone
         // stops it, and the list must still hold one.
         Basic(f, "20", 1, "草食動物", 0);
         f.w.based("人類", Far(f, 12), 7);
         f.w.based("肉食動物", Far(f, 14));
       },
       {"sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.w.manager->slotUnitList肉食動物.size(), 1u); }},
      {"H3: a seed from the origin tree",
       "H3",
       [](Fx& f) { Basic(f, "92", 0, "草食動物", 0); },
       {msg("獲得", seedName), "sound 草食動物", "sound 獲得", "sound 足音", "sound 草"},
       [](Fx& f) {
         // Picking up a seed changes two things together: the state goes from 0 to 1 and a sign
         // appears on the unit. Rows that spend the seed have to undo both.
         EXPECT_EQ(f.u->int一時変化, 1);
         ASSERT_TRUE(f.u->SlotSign一時所有物);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 1u);
         // The effect runs from the tile to the unit here; in H4, where the seed is planted, it
         // runs the other way.
         EXPECT_EQ(fx[0].from, f.T.object()->position());
         EXPECT_EQ(fx[0].target, f.u->SlotSign一時所有物) << "the effect ends at the new seed sign";
         EXPECT_EQ(f.T->int段階, 0);
       }},
      {"H3 on an occupied tile: the seed, then the occupant takes control",
       "H3",
       [](Fx& f) {
         // The rule comes before the switch. The herbivore gets its seed while it is still under
         // control, and keeps it after the mammoth has taken over.
         Basic(f, "60", 3, "草食動物", 0);
         f.O = f.w.based("マンモス", f.T);
       },
       {msg("獲得", seedName), "sound 草食動物", "sound 獲得", "switch 草食動物 -> マンモス",
        "sound マンモス", msg("操作ユニット切り替え", term(49)), "sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int一時変化, 1);
         EXPECT_EQ(Controlled(f), f.O);
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
       }},
      {"H3 on trees of green land",
       "H3",
       [](Fx& f) { Basic(f, "21", 4, "草食動物", 0); },
       {msg("獲得", seedName), "sound 草食動物", "sound 獲得", "sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 4); }},
      {"H4 with the third grass: the first cloud and mission 草３",
       "H4",
       [](Fx& f) {
         Basic(f, "20", 0, "草食動物", 1);
         // Two entries and the tile about to be sown make three, the count that brings both the
         // cloud and the mission.
         GrassEntries(f, 2);
       },
       {"switch 草食動物 -> 天候", "sound 天候", "mission 草３", "sound 達成",
        msg("種子使用", term(2)), "sound 草食動物", "sound 足音", "sound 草"},
       [](Fx& f) {
         // Sowing raises T from 0 to 1 and adds it to the grass list, which goes from 2 to 3.
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(f.w.manager->slotHexList草原.size(), 3u);
         ASSERT_EQ(f.w.manager->slotUnitList天候.size(), 1u);
         EXPECT_EQ(Controlled(f), f.w.manager->slotUnitList天候[0]);
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
         // The seed is spent, so the state and the sign go together.
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_FALSE(f.u->SlotSign一時所有物);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 1u);
         // The sign is gone by now, so its place is worked out again from the unit's position and
         // the carrying offset.
         EXPECT_EQ(fx[0].from, f.u.object()->position() + f.w.carrySignOffset())
             << "from the seed sign";
         EXPECT_EQ(fx[0].target, f.T.object());
       }},
      {"H4 with only 2 grass entries: grass, the message, no cloud, no mission",
       "H4",
       [](Fx& f) {
         Basic(f, "20", 0, "草食動物", 1);
         // One entry and the new tile make two, one short of the cloud and the mission. The grass
         // still grows and the seed is still used.
         GrassEntries(f, 1);
       },
       {msg("種子使用", term(2)), "sound 草食動物", "sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_TRUE(f.w.manager->slotUnitList天候.empty());
         EXPECT_EQ(f.w.manager->intMission草３, 0);
         EXPECT_EQ(Controlled(f), f.u);
       }},
      {"H4 with a cloud already: the mission only",
       "H4",
       [](Fx& f) {
         Basic(f, "20", 0, "草食動物", 1);
         f.w.based("天候", Far(f, 10));
         // Five entries become six. The mission is still granted, so three is a lower limit and
         // not an exact count. The cloud based far away is what prevents a second one.
         GrassEntries(f, 5);
       },
       {"mission 草３", "sound 達成", msg("種子使用", term(2)), "sound 草食動物", "sound 足音",
        "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.w.manager->slotUnitList天候.size(), 1u); }},
      {"H4 with the mission done: the cloud, no mission call",
       "H4",
       [](Fx& f) {
         Basic(f, "20", 0, "草食動物", 1);
         // Three entries become four, with the mission already marked as done. The cloud still
         // comes, so it depends on there being no cloud and not on the mission.
         GrassEntries(f, 3);
         f.w.manager->intMission草３ = 1;
       },
       {"switch 草食動物 -> 天候", "sound 天候", msg("種子使用", term(2)), "sound 草食動物",
        "sound 足音", "sound 草"},
       nullptr},
      {"H4 near-miss: without a seed bare ground stays bare",
       "",
       [](Fx& f) { Basic(f, "20", 0, "草食動物", 0); },
       {"sound 足音"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 0); }},
      {"no row: empty-handed onto bare ground based by humans; control passes to them",
       "",
       [](Fx& f) {
         // Bare ground and no seed leave no row to apply, which shows that the handover needs no
         // rule before it.
         Basic(f, "20", 0, "草食動物", 0);
         f.O = f.w.based("人類", f.T);
       },
       {"switch 草食動物 -> 人類", "sound 人類", msg("操作ユニット切り替え", term(48)),
        "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(Controlled(f), f.O);
         // The message has two lines, a fixed heading and then the coloured name of the unit that
         // takes over.
         EXPECT_EQ(f.w.message(), "操作ユニット切り替え\n" + coloured(term(48)));
       }},
      {"H5 on plain green land",
       "H5",
       [](Fx& f) { Basic(f, "21", 0, "草食動物", 1); },
       {msg("種子使用", term(2)), "sound 草食動物", "sound 獲得", "sound 足音", "sound 草"},
       [](Fx& f) {
         // Green land goes from 0 straight to 2. Stage 1 of this ground is the grain that H1, M1
         // and M2 use, so a seed must not produce it.
         EXPECT_EQ(f.T->int段階, 2);
         EXPECT_EQ(f.u->int一時変化, 0);
       }},
      {"H5 on cold land",
       "H5",
       [](Fx& f) { Basic(f, "60", 1, "草食動物", 1); },
       {msg("種子使用", term(16)), "sound 草食動物", "sound 獲得", "sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 2); }},
      {"H6: breeding on trees makes the third herbivore",
       "H6",
       [](Fx& f) {
         // The controlled herbivore and the distant one make two, so the newborn is the third and
         // earns the mission. The next case leaves out the distant one, ends with two and gets no
         // mission.
         Basic(f, "20", 2, "草食動物", 1);
         f.w.based("草食動物", Far(f, 10));
       },
       {"switch 草食動物 -> 草食動物", "sound 草食動物", "mission 草食動物３", "sound 達成",
        msg("繁殖", term(45)), "sound 草食動物", "sound 足音", "sound 草"},
       [](Fx& f) {
         ASSERT_EQ(f.w.manager->slotUnitList草食動物.size(), 3u);
         // The newborn is appended to the list and takes control, so back() is the new unit, while
         // the parent keeps the base on T.
         EXPECT_EQ(Controlled(f), f.w.manager->slotUnitList草食動物.back());
         // The trees are used up one step, from 2 to 1, which leaves grass; this is why the trace
         // still ends with "sound 草".
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"H6 with two herbivores afterwards: no mission",
       "H6",
       [](Fx& f) { Basic(f, "20", 2, "草食動物", 1); },
       {"switch 草食動物 -> 草食動物", "sound 草食動物", msg("繁殖", term(45)), "sound 草食動物",
        "sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.w.manager->intMission草食動物３, 0); }},
      {"H6 near-miss: occupied trees, no breeding; the occupant takes control",
       "",
       [](Fx& f) {
         // Seed and trees are as in H6, only T is occupied. The seed has to stay in hand and the
         // trees at stage 2.
         Basic(f, "20", 2, "草食動物", 1);
         f.O = f.w.based("肉食動物", f.T);
       },
       {"switch 草食動物 -> 肉食動物", "sound 肉食動物", msg("操作ユニット切り替え", "肉食動物"),
        "sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int一時変化, 1);
         EXPECT_EQ(f.T->int段階, 2);
       }},
      {"H7: breeding on trees of green land",
       "H7",
       [](Fx& f) { Basic(f, "21", 4, "草食動物", 1); },
       {"switch 草食動物 -> 草食動物", "sound 草食動物", msg("繁殖", term(45)), "sound 草食動物",
        "sound 足音", "sound 草"},
       [](Fx& f) {
         // On green land trees fall from 4 to 2, not to 3, whereas on "20" H6 goes from 2 to 1.
         // Both end on the grass stage of their ground.
         EXPECT_EQ(f.T->int段階, 2);
         EXPECT_EQ(f.w.manager->slotUnitList草食動物.size(), 2u);
       }},
      {"H8: the extreme-cold-resistant herbivore",
       "H8",
       [](Fx& f) { Basic(f, "60", 3, "草食動物", 1); },
       {"switch 草食動物 -> 草食動物", "sound 草食動物", "mission 草食動物極寒耐性", "sound 達成",
        msg("繁殖", term(45) + "（" + term(54) + "）"), "sound 草食動物", "sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 2);
         // The newborn has 外見 1 and the parent stays at 0: the trait belongs to the new unit and
         // is not given to the one that bred it.
         EXPECT_EQ(Controlled(f)->int外見, 1);
         EXPECT_EQ(f.u->int外見, 0);
       }},
  });
}

// C1 applies whenever T is occupied, whether or not the occupant can flee. The expected rule is
// therefore "C1" even in the cases where nobody moves, and only the trace and bool攻撃 tell the
// outcomes apart.
TEST(CarnivoreRows, EachRowAndItsNearMisses) {
  RunRowCases({
      {"C1: the occupant flees",
       "C1",
       [](Fx& f) {
         Basic(f, "21", 0, "肉食動物");
         // The refuge: a free tile next to T. Without it the occupant stays, as in the next case.
         Near(f, 2, "21", 0);
         f.O = f.w.based("草食動物", f.T);
       },
       {msg("逃避", term(45)), "sound 逃避", "sound 草食動物", "sound 肉食動物", "sound 足音"},
       [](Fx& f) {
         // T is left without a base. The carnivore does not claim it, and with no occupant left
         // there is nobody to hand control to.
         EXPECT_FALSE(f.T->SlotUnit拠点済);
         // The base is recorded on the unit and on the tile. Both sides must move to the refuge,
         // or the two records would disagree.
         EXPECT_EQ(f.O->SlotHex拠点, f.near[0]);
         EXPECT_EQ(f.near[0]->SlotUnit拠点済, f.O);
         EXPECT_TRUE(f.O->bool逃避中);
         EXPECT_TRUE(f.u->bool攻撃);
         EXPECT_EQ(Controlled(f), f.u);
       }},
      {"C1 with no refuge: the occupant stays; the carnivore's sound only, then the switch",
       "C1",
       [](Fx& f) {
         // No call to Near, so there is no tile to flee to. The occupant is still based on T after
         // the rule, and the automatic switch then gives it control.
         Basic(f, "21", 0, "肉食動物");
         f.O = f.w.based("草食動物", f.T);
       },
       {"sound 肉食動物", "switch 肉食動物 -> 草食動物", "sound 草食動物",
        msg("操作ユニット切り替え", term(45)), "sound 足音"},
       [](Fx& f) { EXPECT_FALSE(f.u->bool攻撃); }},
      {"C1 with a cloud based there: clouds never flee",
       "C1",
       [](Fx& f) {
         Basic(f, "21", 0, "肉食動物");
         // A refuge is on offer here, so only the kind of occupant can explain why nobody flees.
         Near(f, 2, "21", 0);
         f.O = f.w.based("天候", f.T);
       },
       {"sound 肉食動物", "switch 肉食動物 -> 天候", "sound 天候",
        msg("操作ユニット切り替え", "雲"), "sound 足音"},
       nullptr},
      {"C1 near-miss: an empty tile changes nothing",
       "",
       [](Fx& f) { Basic(f, "21", 0, "肉食動物"); },
       {"sound 足音"},
       nullptr},
  });
}

// Several cases differ from the row they guard by a single condition, such as a neighbour, an
// occupant or the sacred power. Keep it so when editing, or a near-miss may pass for another
// reason.
TEST(MammothRows, EachRowAndItsNearMisses) {
  RunRowCases({
      {"M1: grain brought to grain land breeds a mammoth",
       "M1",
       [](Fx& f) { Basic(f, "21", 1, "マンモス", 1); },
       {"switch マンモス -> マンモス", "sound マンモス", "sound 足音"},
       [](Fx& f) {
         // Breeding spends both the grain on the tile, from stage 1 to 0, and the grain carried,
         // from state 1 to 0.
         EXPECT_EQ(f.T->int段階, 0);
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_FALSE(f.u->SlotSign一時所有物);
         // The parent and one newborn. The base on T goes to the parent, as when herbivores breed.
         EXPECT_EQ(f.w.manager->slotUnitListマンモス.size(), 2u);
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
       }},
      {"M1 near-miss: a mammoth next door, nothing",
       "",
       [](Fx& f) {
         Basic(f, "21", 1, "マンモス", 1);
         // The second mammoth is next to T and not far off, unlike the one in the H1 near-miss,
         // and it is the only difference from M1.
         f.w.based("マンモス", Near(f, 0, "21", 0));
       },
       {"sound 足音", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(f.u->int一時変化, 1);
       }},
      {"M2: a mammoth takes grain",
       "M2",
       [](Fx& f) { Basic(f, "21", 1, "マンモス", 0); },
       {"sound 足音"},
       [](Fx& f) {
         // The grain moves from the tile to the unit: the stage goes from 1 to 0 while the state
         // goes from 0 to 1 and a sign appears.
         EXPECT_EQ(f.T->int段階, 0);
         EXPECT_EQ(f.u->int一時変化, 1);
         EXPECT_TRUE(f.u->SlotSign一時所有物);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"M2 near-miss: grain carried onto grain land next to a mammoth keeps it (no row)",
       "",
       [](Fx& f) {
         Basic(f, "21", 1, "マンモス", 1);
         // The neighbour sits at place 3, where the M1 near-miss used place 0, so more than one
         // side of T is shown to count.
         f.w.based("マンモス", Near(f, 3, "21", 0));
       },
       {"sound 足音", "sound 草"},
       nullptr},
      {"M3: the sacred mammoth",
       "M3",
       [](Fx& f) {
         // M3 needs an unoccupied cold tile at stage 2, a mammoth of 外見 1 and the sacred power.
         // The two near-misses below take away one condition each and fall through to M4.
         Basic(f, "60", 2, "マンモス1");
         f.w.manager->bool神聖な力 = true;
       },
       {"switch マンモス -> マンモス", "sound マンモス", "mission 神聖なマンモス", "sound 達成",
        "sound 進化", "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(Controlled(f)->int外見, 2);
         // The manager's flag is set along with the new unit of 外見 2.
         EXPECT_TRUE(f.w.manager->bool神聖なマンモス);
         EXPECT_EQ(f.T->int段階, 1);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"M3 near-miss: a sacred mammoth exists, a big one comes",
       "M4",
       [](Fx& f) {
         Basic(f, "60", 2, "マンモス1");
         f.w.manager->bool神聖な力 = true;
         // マンモス2 stands for the sacred mammoth that already exists. It is far from T, so its
         // existence is enough to turn M3 into M4.
         f.w.based("マンモス2", Far(f, 10));
       },
       {"switch マンモス -> マンモス", "sound マンモス", "mission 大きいマンモス", "sound 達成",
        "sound 足音"},
       [](Fx& f) { EXPECT_EQ(Controlled(f)->int外見, 1); }},
      {"M3 near-miss: no sacred power, a big one comes",
       "M4",
       [](Fx& f) { Basic(f, "60", 2, "マンモス1"); },
       {"switch マンモス -> マンモス", "sound マンモス", "mission 大きいマンモス", "sound 達成",
        "sound 足音"},
       [](Fx& f) { EXPECT_EQ(Controlled(f)->int外見, 1); }},
      {"M4: a big mammoth",
       "M4",
       [](Fx& f) { Basic(f, "60", 2, "マンモス"); },
       {"switch マンモス -> マンモス", "sound マンモス", "mission 大きいマンモス", "sound 達成",
        "sound 足音"},
       [](Fx& f) {
         // The stage drops from 2 to 1, as in M3. Only the 外見 of the new mammoth differs, 1 here
         // and 2 there.
         EXPECT_EQ(Controlled(f)->int外見, 1);
         EXPECT_EQ(f.T->int段階, 1);
       }},
      {"M4 near-miss: occupied cold grassland",
       "",
       [](Fx& f) {
         Basic(f, "60", 2, "マンモス");
         // This occupant is the cold-resistant herbivore, so the switch message adds the same
         // bracketed term as the breeding message of H8.
         f.O = f.w.based("草食動物1", f.T);
       },
       {"switch マンモス -> 草食動物", "sound 草食動物",
        msg("操作ユニット切り替え", term(45) + "（" + term(54) + "）"), "sound 足音", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 2); }},
      {"a mammoth on other ground changes nothing",
       "",
       [](Fx& f) { Basic(f, "21", 2, "マンモス", 1); },
       {"sound 足音", "sound 草"},
       nullptr},
  });
}

}  // namespace
}  // namespace tavuli::rulestest
