// Rows of the humans' rule set: E1-E3, X1, D1-D7, F1a-F5 with the group hunt, G1-G3, K1-K5,
// L1 and L2, with their near-misses.
#include <gtest/gtest.h>

#include "row_case.h"

namespace tavuli::rulestest {
namespace {

// Values of int一時変化 for a human group; 0, written as a plain number in the cases, is empty hands.
// The numbers belong to humans: 1 is wood here but a seed on a herbivore.
constexpr int kWood = 1, kClub = 2, kMeat = 3, kHarvest = 4, kAxe = 5, kMammothMeat = 6, kSpear = 7;

// A digit at the end of `placement` gives the grade, int外見: 人類 is 0, 人類1 is 1, 人類2 is 2. Call this
// first in a setup, because occupants are based on the f.T it creates.
void Human(Fx& f, const char* code, int stage, int state, const char* placement = "人類") {
  f.A = f.w.tile(kA.column, kA.row, "20", 0);
  f.T = f.w.tile(kT.column, kT.row, code, stage);
  f.u = f.w.controlled(placement, f.A, state);
}

// f.near grows in call order, so f.near[0] is the first tile asked for, whatever `k` was. Hunts
// use these tiles in two ways: left empty, one is a refuge for the prey; with a unit based on it,
// it holds a partner.
Ref<Hex> Near(Fx& f, int k, const char* code = "21", int stage = 0) {
  Ref<Hex> t = f.w.tile(kNear[k].column, kNear[k].row, code, stage);
  f.near.push_back(t);
  return t;
}

// For units that need to exist but must not act as neighbours of T, such as the herbivores F2
// counts. The row is fixed, so several of them need different columns.
Ref<Hex> Far(Fx& f, int column, const char* code = "21", int stage = 0) {
  return f.w.tile(column, 15, code, stage);
}

Ref<Unit> Controlled(Fx& f) {
  return f.w.manager->slotUnit選択;
}

// Worked out from the unit's position, because the item may have left the hand by the time a check
// runs. Wood is carried at another offset, hence WoodAt; an effect's start matches the one that
// fits the item.
glm::vec3 HeldAt(Ref<Unit> u) {
  return u.object()->position() + kHandOffset + kHeldOffset;
}
glm::vec3 WoodAt(Ref<Unit> u) {
  return u.object()->position() + kWoodOffset;
}

// Both values are captured by copy because the returned check runs after this call has ended. It
// serves as the last field of a case, or is called at once inside a longer check, as in
// Ends(kWood, 1)(f).
std::function<void(Fx&)> Ends(int state, int stage) {
  return [state, stage](Fx& f) {
    EXPECT_EQ(f.u->int一時変化, state);
    EXPECT_EQ(f.T->int段階, stage);
  };
}

// The base link is checked from both ends. T must be empty although the killer stands on it: a
// hunter does not claim the tile, and with nobody based there the after-steps have no one to hand
// control to.
void Dead(Fx& f, Ref<Unit> victim) {
  EXPECT_TRUE(victim->bool死亡);
  EXPECT_FALSE(f.T->SlotUnit拠点済);
  EXPECT_FALSE(victim->SlotHex拠点);
}

// Exactly one Sign出現 must appear, at the unit's right hand and not over the tile. The size is
// asserted first because signs[0] is read next, and an empty list must end the check there.
void Vanished(Fx& f) {
  EXPECT_EQ(f.u->int一時変化, 0);
  const auto signs = f.w.scene.findAll("Sign出現(Clone)");
  ASSERT_EQ(signs.size(), 1u);
  EXPECT_EQ(signs[0]->position(), f.u->ThisTransform右手->position());
}

// The new group placed on T took control; the entering one is based on T.
std::function<void(Fx&)> NewGroup(int grade) {
  // Two groups in all: the one that came in, now empty-handed, and the new one at the end of the
  // list. The ground decides `grade`: meat gives 0 at a bare-land bonfire, 1 at a hut and 2 at a
  // mammoth-hide hut.
  return [grade](Fx& f) {
    EXPECT_EQ(f.u->int一時変化, 0);
    ASSERT_EQ(f.w.manager->slotUnitList人類.size(), 2u);
    EXPECT_EQ(Controlled(f), f.w.manager->slotUnitList人類.back());
    EXPECT_EQ(Controlled(f)->int外見, grade);
    EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
  };
}

// An empty second field means that no row may apply, and a nullptr in the last place means that
// the trace is test enough. Traces are in order, with the row's entries before those of the
// after-steps.
TEST(HumanRows, EmptyHanded) {
  RunRowCases({
      {"E1: felling trees on bare land",
       "E1",
       [](Fx& f) { Human(f, "20", 2, 0); },
       {msg("樹木伐採", term(59)), "sound 打撃", "sound 人類", "sound 作成", "sound 足音",
        "sound 草"},
       [](Fx& f) {
         // Trees on code 20 fall from 2 to 1, and those on code 21 from 4 to 2 in E3. Grass is
         // left in both, so the grass sound follows the footsteps.
         Ends(kWood, 1)(f);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 1u);
         EXPECT_EQ(fx[0].from, f.T.object()->position());
         EXPECT_EQ(fx[0].target, f.u->SlotTransform追加OBJ) << "the effect ends at the new wood";
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"E2: harvesting grain",
       "E2",
       [](Fx& f) { Human(f, "21", 1, 0); },
       {msg("獲得", term(62)), "sound 草", "sound 足音"},
       Ends(kHarvest, 0)},
      {"E3: felling trees on green land",
       "E3",
       [](Fx& f) { Human(f, "21", 4, 0); },
       {msg("樹木伐採", term(59)), "sound 打撃", "sound 人類", "sound 作成", "sound 足音",
        "sound 草"},
       Ends(kWood, 2)},
      {"E near-miss: bare hands on grass do nothing",
       "",
       [](Fx& f) { Human(f, "20", 1, 0); },
       {"sound 足音", "sound 草"},
       Ends(0, 1)},
  });
}

TEST(HumanRows, Trade) {
  // The occupant's name as the switch message gives it at grade 1: the plain name with the grade
  // in full-width brackets. The trade has to raise the grade before the switch, or the message
  // would show the plain name.
  const std::string grade1 = term(48) + "（" + term(52) + "）";
  RunRowCases({
      {"X1 before D2: wood for meat at a bonfire",
       "X1",
       [](Fx& f) {
         // Wood at a bonfire is also what D2 asks for. The partner with meat makes X1 win, so the
         // fire stays at 3 and no club is made. The last case of this test removes the trade, and
         // D2 applies.
         Human(f, "20", 3, kWood);
         f.O = f.w.based("人類", f.T, kMeat);
       },
       {"mission 乾燥耐性", "sound 達成", msg("耐性獲得", term(52)), "sound 人類", "sound 進化",
        "switch 人類 -> 人類", "sound 人類", msg("操作ユニット切り替え", grade1), "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_EQ(f.u->int外見, 0) << "the entering group stays grade 0";
         EXPECT_FALSE(f.u->SlotTransform追加OBJ);
         EXPECT_EQ(f.O->int一時変化, 0);
         // The occupant rises from 0 to 1. The next case exchanges wood and meat between the two,
         // and the occupant rises again: being based on T decides it, not the goods.
         EXPECT_EQ(f.O->int外見, 1);
         EXPECT_TRUE(f.O->bool獲得);
         // The layer name carries the grade as well, so it has to change together with int外見.
         EXPECT_EQ(f.O.object()->layer, "人類_1");
         EXPECT_EQ(f.T->int段階, 3) << "no club is made";
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 2u);
         // The goods cross. The wood goes from its place on f.u to the occupant, and the meat from
         // the occupant's hand to f.u, in that order.
         EXPECT_EQ(fx[0].from, WoodAt(f.u));
         EXPECT_EQ(fx[0].target, f.O.object());
         EXPECT_EQ(fx[1].from, HeldAt(f.O));
         EXPECT_EQ(fx[1].target, f.u.object());
         EXPECT_EQ(Controlled(f), f.O) << "then the walk onto an occupied tile switches";
       }},
      {"X1: meat for wood",
       "X1",
       [](Fx& f) {
         Human(f, "21", 0, kMeat);
         f.O = f.w.based("人類", f.T, kWood);
       },
       {"mission 乾燥耐性", "sound 達成", msg("耐性獲得", term(52)), "sound 人類", "sound 進化",
        "switch 人類 -> 人類", "sound 人類", msg("操作ユニット切り替え", grade1), "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.O->int外見, 1);
         EXPECT_EQ(f.u->int一時変化, 0);
       }},
      {"X1 near-miss: a grade-1 partner does not trade, the wood makes a club",
       "D2",
       [](Fx& f) {
         Human(f, "20", 3, kWood);
         // The grade is what differs from the first case of this test. The partner keeps its meat,
         // and the wood is left for D2.
         f.O = f.w.based("人類1", f.T, kMeat);
       },
       {"mission こん棒", "sound 達成", msg("木材使用", term(60)), "sound 人類", "sound 作成",
        "switch 人類 -> 人類", "sound 人類", msg("操作ユニット切り替え", grade1), "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int一時変化, kClub);
         EXPECT_EQ(f.O->int一時変化, kMeat);
       }},
  });
}

TEST(HumanRows, Wood) {
  RunRowCases({
      {"D1: a bonfire on bare ground",
       "D1",
       [](Fx& f) { Human(f, "20", 0, kWood); },
       {"mission 焚き火", "sound 達成", msg("木材使用", term(4)), "sound 人類", "sound 作成",
        "sound 足音"},
       [](Fx& f) {
         // Bare ground goes from 0 straight to 3, the bonfire stage that G1 and K1 start from on
         // code 20.
         Ends(0, 3)(f);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 1u);
         EXPECT_EQ(fx[0].from, WoodAt(f.u)) << "from the wood, before the new look drops it";
         EXPECT_EQ(fx[0].target, f.T.object());
       }},
      {"D1 near-miss: occupied bare ground",
       "",
       [](Fx& f) {
         Human(f, "20", 0, kWood);
         // D1 needs free ground. The wood stays in hand and T stays at 0, and the after-steps then
         // give control to the herbivore.
         f.O = f.w.based("草食動物", f.T);
       },
       {"switch 人類 -> 草食動物", "sound 草食動物", msg("操作ユニット切り替え", term(45)),
        "sound 足音"},
       Ends(kWood, 0)},
      {"D2: a club at a bonfire",
       "D2",
       [](Fx& f) { Human(f, "21", 3, kWood); },
       {"mission こん棒", "sound 達成", msg("木材使用", term(60)), "sound 人類", "sound 作成",
        "sound 足音"},
       [](Fx& f) {
         // The wood, state 1, becomes the club, state 2, and the fire is not used up: T stays at
         // 3. Of the two effects the first takes the wood to the fire and the second brings the
         // club back from it.
         Ends(kClub, 3)(f);
         EXPECT_TRUE(f.u->bool獲得);
         ASSERT_TRUE(f.u->SlotTransform追加OBJ);
         EXPECT_EQ(f.u->SlotTransform追加OBJ->name, "こん棒");
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 2u);
         EXPECT_EQ(fx[0].from, WoodAt(f.u));
         EXPECT_EQ(fx[0].target, f.T.object());
         EXPECT_EQ(fx[1].from, f.T.object()->position());
         EXPECT_EQ(fx[1].target, f.u->SlotTransform追加OBJ);
       }},
      {"D3: a bonfire on plain green land",
       "D3",
       [](Fx& f) { Human(f, "21", 0, kWood); },
       {msg("木材使用", ""), "sound 人類", "sound 作成", "sound 足音"},
       Ends(0, 3)},
      {"D4: an axe at a hut",
       "D4",
       [](Fx& f) { Human(f, "21", 5, kWood); },
       {"mission 斧", "sound 達成", msg("木材使用", term(63)), "sound 人類", "sound 作成",
        "sound 足音"},
       Ends(kAxe, 5)},
      {"D5: a spear at a mammoth-hide hut",
       "D5",
       [](Fx& f) { Human(f, "21", 6, kWood); },
       {"mission 槍", "sound 達成", msg("木材使用", term(65)), "sound 人類", "sound 作成",
        "sound 足音"},
       Ends(kSpear, 6)},
      {"D6: a bonfire on the cape",
       "D6",
       [](Fx& f) { Human(f, "90", 0, kWood); },
       {"mission 岬", "sound 達成", msg("木材使用", term(21)), "sound 人類", "sound 作成",
        "sound 足音"},
       Ends(0, 1)},
      {"D7: wood vanishes in the desert",
       "D7",
       [](Fx& f) { Human(f, "30", 1, kWood, "人類1"); },
       {"message 獲得物を消失", "sound Ui動作", "sound 足音", "sound 水滴"},
       Vanished},
  });
}

TEST(HumanRows, WeaponsAndHunting) {
  RunRowCases({
      {"F1a: a spear kills a based human",
       "F1a",
       [](Fx& f) {
         Human(f, "21", 0, kSpear);
         f.O = f.w.based("人類", f.T);
       },
       {"message 争い", "sound 人類", "sound 打撃", "sound 足音"},
       [](Fx& f) {
         Dead(f, f.O);
         // The dead unit is out of the list, which leaves the killer alone in it, though f.O can
         // still be read.
         EXPECT_EQ(f.w.manager->slotUnitList人類.size(), 1u);
         EXPECT_TRUE(f.u->bool攻撃);
         // The kill spends the spear, 7 to 0. The club in the next case drives its human off
         // without a kill and stays in hand.
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_EQ(f.w.count("Signヒット(Clone)"), 1u);
       }},
      {"F1b: a club makes a based human flee",
       "F1b",
       [](Fx& f) {
         Human(f, "21", 0, kClub);
         // The one neighbour laid out, so there is no doubt about where the occupant ends up.
         Near(f, 0);
         f.O = f.w.based("人類", f.T);
       },
       {msg("逃避", term(48)), "sound 逃避", "sound 人類", "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.O->SlotHex拠点, f.near[0]);
         EXPECT_EQ(f.u->int一時変化, kClub);
       }},
      {"F1b: an axe makes a based human flee",
       "F1b",
       [](Fx& f) {
         Human(f, "21", 0, kAxe);
         Near(f, 0);
         f.O = f.w.based("人類", f.T);
       },
       {msg("逃避", term(48)), "sound 逃避", "sound 人類", "sound 足音"},
       nullptr},
      {"F2: hunting a herbivore among three",
       "F2",
       [](Fx& f) {
         Human(f, "21", 0, kClub);
         f.O = f.w.based("草食動物", f.T);
         // The prey and two more make three herbivores, and 2 are left after the kill. The next
         // case starts with two, and F2 gives way to F5.
         f.w.based("草食動物", Far(f, 10));
         f.w.based("草食動物", Far(f, 12));
       },
       {msg("狩り成功", term(61)), "sound 打撃", "sound 人類", "sound 草食動物", "sound 足音"},
       [](Fx& f) {
         Dead(f, f.O);
         EXPECT_EQ(f.w.manager->slotUnitList草食動物.size(), 2u);
         EXPECT_EQ(f.u->int一時変化, kMeat);
         EXPECT_TRUE(f.u->bool攻撃);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 2u);
         // First the blow, from the hunter's hand to the prey, then the gain, from the prey to the
         // meat that has replaced the club.
         EXPECT_EQ(fx[0].from, HeldAt(f.u));
         EXPECT_EQ(fx[0].target, f.O.object());
         EXPECT_EQ(fx[1].from, f.O.object()->position());
         EXPECT_EQ(fx[1].target, f.u->SlotTransform追加OBJ) << "towards the meat";
       }},
      {"F2 near-miss: with two herbivores the prey flees",
       "F5",
       [](Fx& f) {
         Human(f, "21", 0, kClub);
         Near(f, 1);
         f.O = f.w.based("草食動物", f.T);
         f.w.based("草食動物", Far(f, 10));
       },
       {msg("逃避", term(45)), "sound 逃避", "sound 草食動物", "sound 足音"},
       [](Fx& f) {
         EXPECT_FALSE(f.O->bool死亡);
         EXPECT_EQ(f.O->SlotHex拠点, f.near[0]);
       }},
      {"F3: a spear brings down a plain mammoth alone, quietly",
       "F3",
       [](Fx& f) {
         Human(f, "21", 0, kSpear, "人類1");
         // No partner is laid, since a spear is enough for a plain mammoth. The kill gives mammoth
         // meat but no message, no attack flag, no higher grade and no sound beyond the footsteps.
         f.O = f.w.based("マンモス", f.T);
       },
       {"sound 足音"},
       [](Fx& f) {
         Dead(f, f.O);
         EXPECT_TRUE(f.w.manager->slotUnitListマンモス.empty());
         EXPECT_EQ(f.u->int一時変化, kMammothMeat);
         EXPECT_EQ(f.u->int外見, 1);
         EXPECT_FALSE(f.u->bool攻撃);
       }},
      {"F4a: an axe with an axe-carrying neighbour: cold resistance",
       "F4",
       [](Fx& f) {
         Human(f, "21", 0, kAxe);
         // A partner has to be based next to T and carry a weapon, here an axe like the hunter's.
         // In the near-miss below the neighbouring tile is empty, and the mammoth gets away.
         f.other = f.w.based("人類", Near(f, 2), kAxe);
         f.O = f.w.based("マンモス", f.T);
       },
       {"mission 寒冷耐性", "sound 達成", "sound 進化", "sound 打撃", "sound 人類",
        "sound マンモス", "sound 足音"},
       [](Fx& f) {
         Dead(f, f.O);
         // The grade jumps from 0 to 2 and the hunter is left empty-handed. In the next case a
         // hunter already at 2 keeps its grade and gets mammoth meat, state 6: the hunt pays in
         // one or the other.
         EXPECT_EQ(f.u->int外見, 2);
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_TRUE(f.u->bool攻撃);
         EXPECT_TRUE(f.u->bool獲得);
         EXPECT_EQ(f.other->int一時変化, 0) << "the partner's weapon is spent";
         EXPECT_TRUE(f.other->bool攻撃);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 2u);
         // Both hunters strike from their own position, not from the hand as in F2, and the
         // entering one comes first.
         EXPECT_EQ(fx[0].from, f.u.object()->position());
         EXPECT_EQ(fx[0].target, f.O.object());
         EXPECT_EQ(fx[1].from, f.other.object()->position());
         EXPECT_EQ(fx[1].target, f.O.object());
       }},
      {"F4a: a cold-resistant hunter gets mammoth meat",
       "F4",
       [](Fx& f) {
         Human(f, "21", 0, kAxe, "人類2");
         f.other = f.w.based("人類", Near(f, 2), kAxe);
         f.O = f.w.based("マンモス", f.T);
       },
       {msg("狩り成功", term(64)), "sound 打撃", "sound 人類", "sound マンモス", "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int外見, 2);
         EXPECT_EQ(f.u->int一時変化, kMammothMeat);
       }},
      {"F4 near-miss: an axe alone makes the mammoth flee",
       "F5",
       [](Fx& f) {
         Human(f, "21", 0, kAxe);
         // Left empty on purpose: it gives the mammoth a way out but offers no partner. F5 then
         // applies, and the axe stays in hand.
         Near(f, 4);
         f.O = f.w.based("マンモス", f.T);
       },
       {msg("逃避", term(49)), "sound 逃避", "sound マンモス", "sound 足音"},
       [](Fx& f) {
         EXPECT_FALSE(f.O->bool死亡);
         EXPECT_EQ(f.u->int一時変化, kAxe);
       }},
      {"F4b: spears on a big mammoth: extreme-cold resistance",
       "F4",
       [](Fx& f) {
         Human(f, "21", 0, kSpear, "人類2");
         f.other = f.w.based("人類", Near(f, 5), kSpear);
         // The big mammoth raises this hunter from 2 to 3, but the grade-0 hunter of the next case
         // only to 2, so the grade won depends on the hunter's own as well as on the prey.
         f.O = f.w.based("マンモス1", f.T);
       },
       {"mission 極寒耐性", "sound 達成", "sound 進化", "sound 打撃", "sound 人類",
        "sound マンモス", "sound 足音"},
       [](Fx& f) {
         EXPECT_EQ(f.u->int外見, 3);
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_EQ(f.u.object()->layer, "人類_3");
       }},
      {"F4b: a grade-0 hunter on a big mammoth becomes cold-resistant",
       "F4",
       [](Fx& f) {
         Human(f, "21", 0, kSpear);
         f.other = f.w.based("人類", Near(f, 5), kSpear);
         f.O = f.w.based("マンモス1", f.T);
       },
       {"mission 寒冷耐性", "sound 達成", "sound 進化", "sound 打撃", "sound 人類",
        "sound マンモス", "sound 足音"},
       [](Fx& f) { EXPECT_EQ(f.u->int外見, 2); }},
      {"F4c: the sacred mammoth hunt",
       "F4",
       [](Fx& f) {
         Human(f, "21", 0, kSpear, "人類2");
         // The grade is raised to 3 after placing at 2, and Setビジュアル() follows so that the look is
         // set from the new value. The partner is treated the same way, because its grade counts
         // too.
         f.u->int外見 = 3;
         f.u->Setビジュアル();
         // The tile that the manager then holds as slotHex神聖な場所. The kill moves it from stage 1 to
         // 2.
         f.w.tile(15, 2, "91", 1);
         f.other = f.w.based("人類2", Near(f, 3), kSpear);
         f.other->int外見 = 3;
         f.other->Setビジュアル();
         f.O = f.w.based("マンモス2", f.T);
       },
       {"sound 打撃", "sound 人類", "sound マンモス", "sound 足音"},
       [](Fx& f) {
         Dead(f, f.O);
         EXPECT_EQ(f.u->int一時変化, kMammothMeat);
         EXPECT_EQ(f.u->int外見, 3);
         EXPECT_FALSE(f.w.manager->bool神聖なマンモス);
         EXPECT_EQ(f.w.manager->slotHex神聖な場所->int段階, 2);
         EXPECT_FALSE(f.w.manager->bool神聖な力);
         EXPECT_EQ(f.w.message(), "") << "no message is posted";
         const auto fx = f.w.effects();
         // Three effects, where the F4a hunt has two: the extra one comes first and ends at the
         // sacred place.
         ASSERT_EQ(fx.size(), 3u);
         EXPECT_EQ(fx[0].target, f.w.manager->slotHex神聖な場所.object());
       }},
      {"F4c near-miss: a grade-2 neighbour is no partner for the sacred mammoth",
       "F5",
       [](Fx& f) {
         Human(f, "21", 0, kSpear, "人類2");
         f.u->int外見 = 3;
         f.u->Setビジュアル();
         // This neighbour has the spear and the position of the partner above but is left at grade
         // 2, so its grade alone fails. F5 then sends the mammoth to the cold tile laid next.
         f.other = f.w.based("人類2", Near(f, 3), kSpear);
         Near(f, 1, "60", 1);
         f.O = f.w.based("マンモス2", f.T);
       },
       {msg("逃避", term(51)), "sound 逃避", "sound マンモス", "sound 足音"},
       [](Fx& f) {
         EXPECT_FALSE(f.O->bool死亡);
         EXPECT_TRUE(f.w.manager->bool神聖なマンモス);
       }},
      {"F5: a club makes a mammoth flee",
       "F5",
       [](Fx& f) {
         Human(f, "21", 0, kClub);
         Near(f, 4);
         f.O = f.w.based("マンモス", f.T);
       },
       {msg("逃避", term(49)), "sound 逃避", "sound マンモス", "sound 足音"},
       nullptr},
      {"F near-miss: a weapon against a cloud does nothing; the switch follows",
       "",
       [](Fx& f) {
         Human(f, "21", 0, kSpear);
         // A cloud is neither killed nor driven off, so it is still based on T when the
         // after-steps come, and control passes to it.
         f.O = f.w.based("天候", f.T);
       },
       {"switch 人類 -> 天候", "sound 天候", msg("操作ユニット切り替え", "雲"), "sound 足音"},
       nullptr},
  });
}

TEST(HumanRows, MeatHarvestAndMammothMeat) {
  RunRowCases({
      {"G1: meat at a bare-land bonfire brings new humans",
       "G1",
       [](Fx& f) { Human(f, "20", 3, kMeat); },
       {"switch 人類 -> 人類", "sound 人類", "mission 人類", "sound 達成",
        msg("肉使用（" + term(4) + "）", term(48)), "sound 人類", "sound 足音"},
       [](Fx& f) {
         NewGroup(0)(f);
         const auto fx = f.w.effects();
         ASSERT_EQ(fx.size(), 1u);
         EXPECT_EQ(fx[0].from, HeldAt(f.u));
       }},
      {"G2: meat at a green-land bonfire: grade 1",
       "G2",
       [](Fx& f) { Human(f, "21", 3, kMeat); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(1)},
      {"G2: meat at a hut: grade 1",
       "G2",
       [](Fx& f) { Human(f, "21", 5, kMeat); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(1)},
      {"G2: meat at a mammoth-hide hut: grade 2",
       "G2",
       [](Fx& f) { Human(f, "21", 6, kMeat); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(2)},
      {"G2 on an occupied hut: the meat is eaten, no new group",
       "G2",
       [](Fx& f) {
         Human(f, "21", 5, kMeat);
         f.O = f.w.based("人類", f.T);
       },
       {"switch 人類 -> 人類", "sound 人類", msg("操作ユニット切り替え", term(48)), "sound 足音"},
       [](Fx& f) {
         // An occupant prevents the new group but does not save the meat: the state falls to 0
         // while the count stays at 2, the entering group and the occupant.
         EXPECT_EQ(f.u->int一時変化, 0);
         EXPECT_EQ(f.w.manager->slotUnitList人類.size(), 2u);
         EXPECT_EQ(Controlled(f), f.O);
       }},
      {"G3: meat vanishes in the desert",
       "G3",
       [](Fx& f) { Human(f, "30", 0, kMeat, "人類1"); },
       {"message 獲得物を消失", "sound Ui動作", "sound 足音"},
       Vanished},
      {"K1: harvest at a bare-land bonfire: grade 1",
       "K1",
       [](Fx& f) { Human(f, "20", 3, kHarvest); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(1)},
      {"K1 near-miss: an occupied bare-land bonfire changes nothing",
       "",
       [](Fx& f) {
         Human(f, "20", 3, kHarvest);
         // K1 needs a free fire. When it is refused, nothing is spent: the harvest stays in hand
         // and T stays at 3.
         f.O = f.w.based("草食動物", f.T);
       },
       {"switch 人類 -> 草食動物", "sound 草食動物", msg("操作ユニット切り替え", term(45)),
        "sound 足音"},
       Ends(kHarvest, 3)},
      {"K1 near-miss: harvest on other bare land changes nothing",
       "",
       [](Fx& f) { Human(f, "20", 2, kHarvest); },
       {"sound 足音", "sound 草"},
       Ends(kHarvest, 2)},
      {"K2: harvest at a mammoth-hide hut: grade 2",
       "K2",
       [](Fx& f) { Human(f, "21", 6, kHarvest); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(2)},
      {"K2 on an occupied hut: the harvest is used up",
       "K2",
       [](Fx& f) {
         Human(f, "21", 6, kHarvest);
         // Unlike K1, K2 applies with an occupant on T. Like G2 it uses up what was brought and
         // places no new group, and control goes to the occupant.
         f.O = f.w.based("人類", f.T);
       },
       {"switch 人類 -> 人類", "sound 人類", msg("操作ユニット切り替え", term(48)), "sound 足音"},
       [](Fx& f) { EXPECT_EQ(f.u->int一時変化, 0); }},
      {"K3: harvest at a hut: grade 1",
       "K3",
       [](Fx& f) { Human(f, "21", 5, kHarvest); },
       {"switch 人類 -> 人類", "sound 人類", "sound 足音"},
       NewGroup(1)},
      {"K4: harvest at a green-land bonfire builds a hut",
       "K4",
       [](Fx& f) { Human(f, "21", 3, kHarvest); },
       {"mission 草の家", "sound 達成", "sound 足音"},
       Ends(0, 5)},
      {"K5: harvest vanishes in the desert",
       "K5",
       [](Fx& f) { Human(f, "30", 0, kHarvest, "人類1"); },
       {"message 獲得物を消失", "sound Ui動作", "sound 足音"},
       Vanished},
      {"L1: mammoth meat covers a hut with hide",
       "L1",
       [](Fx& f) { Human(f, "21", 5, kMammothMeat); },
       {"mission マンモスハウス", "sound 達成", "sound 足音"},
       Ends(0, 6)},
      {"L2: mammoth meat vanishes silently",
       "L2",
       [](Fx& f) { Human(f, "30", 0, kMammothMeat, "人類1"); },
       {"sound 足音"},
       Vanished},
      {"L near-miss: mammoth meat at a bonfire does nothing",
       "",
       [](Fx& f) { Human(f, "21", 3, kMammothMeat); },
       {"sound 足音"},
       Ends(kMammothMeat, 3)},
  });
}

}  // namespace
}  // namespace tavuli::rulestest
