// Rows of the weather rule set (W0a-W4e), by the weather the cloud carries, with their near-misses.
#include <gtest/gtest.h>

#include "row_case.h"

namespace tavuli::rulestest {
namespace {

// Common setup: a bare tile (code "20", stage 0) at kA, the tile under test at kT with the given
// code and stage, and the controlled cloud. `weather` is the number that Becomes later reads from
// int一時変化: 0 plain, 1 rain, 2 drought, 3 heat wave, 4 cold wave. Call it before anything else in a
// setup, because occupants and Trees use the tiles it makes.
void Cloud(Fx& f, const char* code, int stage, int weather) {
  f.A = f.w.tile(kA.column, kA.row, "20", 0);
  f.T = f.w.tile(kT.column, kT.row, code, stage);
  f.u = f.w.controlled("天候", f.A, weather);
}

// "天候変化（terrain）" over the cloud's name.
std::string Change(int terrainLine, const std::string& cloudName) {
  // The brackets are full-width and belong to the expected text. Change(0, term(55)) gives
  // msg("天候変化（" + term(0) + "）", term(55)). Rows that return the cloud to plain pass the literal
  // "雲" as its name instead of a term.
  return msg("天候変化（" + term(terrainLine) + "）", cloudName);
}

// Signs that end at the cloud aim at this child, not at the unit's own object, so the checks must
// compare with the child.
ObjectRef CloudBody(Fx& f) {
  return f.u.object()->findChild("Cloud2");
}

// A sign leaving the cloud starts at the unit's x and z but at a fixed height of 3, whatever the
// unit's own y. The position is read when the check runs, so it holds only while the unit still
// stands where the sign was made.
glm::vec3 FromCloud(Fx& f) {
  glm::vec3 p = f.u.object()->position();
  p.y = 3.0f;
  return p;
}

// The one effect sign of the entry runs from the tile to the cloud's body.
void TileToCloud(Fx& f) {
  // A failed ASSERT_EQ returns from this helper alone. That is enough to keep fx[0] in bounds, and
  // the calling check goes on with its other expectations.
  const auto fx = f.w.effects();
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0].from, f.T.object()->position());
  EXPECT_EQ(fx[0].target, CloudBody(f));
}
// The opposite direction, for weather acting on the ground. The start is a computed point rather
// than an object's position, and the target is the tile's object itself.
void CloudToTile(Fx& f) {
  const auto fx = f.w.effects();
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0].from, FromCloud(f));
  EXPECT_EQ(fx[0].target, f.T.object());
}
void NoEffect(Fx& f) {
  EXPECT_TRUE(f.w.effects().empty());
}

// Sets the number of known trees before the entry by listing the same bare tile n times, so only
// the length means anything. Clearing first makes n exact whatever the setup had put in. A tile
// that grows trees during the entry comes on top: Trees(f, 2) leads to 3.
void Trees(Fx& f, size_t n) {
  f.w.manager->slotHexList樹木.clear();
  for (size_t i = 0; i < n; ++i) f.w.manager->slotHexList樹木.push_back(f.A);
}

// Returns a check instead of running it, so a row can take it as its last entry or a longer check
// can call it on the spot, as in Becomes(1, 0)(f). `state` is the cloud's weather after the entry
// and `stage` the tile's; both are captured by value because the check runs after this function
// has returned.
std::function<void(Fx&)> Becomes(int state, int stage) {
  return [state, stage](Fx& f) {
    EXPECT_EQ(f.u->int一時変化, state);
    EXPECT_EQ(f.T->int段階, stage);
  };
}

// Each row gives a label, the id of the rule that must apply ("" for none), the setup, the
// expected event lines and a final check. Here the cloud arrives with weather 0 and the ground
// decides what it becomes; the tile's stage stays as it was.
TEST(WeatherRows, PlainCloudIsChargedByTheGround) {
  RunRowCases({
      {"W0a: sea gives rain",
       "W0a",
       [](Fx& f) { Cloud(f, "10", 0, 0); },
       {Change(0, term(55)), "sound 水滴", "sound 天候"},
       [](Fx& f) {
         Becomes(1, 0)(f);
         TileToCloud(f);
         EXPECT_TRUE(f.u->SlotTransform追加OBJ);
       }},
      {"W0b: bare ground gives drought",
       "W0b",
       [](Fx& f) { Cloud(f, "20", 0, 0); },
       {Change(1, term(56)), "sound 乾燥", "sound 天候"},
       [](Fx& f) {
         // Bare ground gives the same drought as the desert of W0c but shows no sign, which is why
         // this row expects NoEffect where W0c expects TileToCloud.
         Becomes(2, 0)(f);
         NoEffect(f);
         EXPECT_FALSE(f.u->ThisRenderer->enabled) << "a drought cloud shows no body";
       }},
      {"W0c: desert gives drought",
       "W0c",
       [](Fx& f) { Cloud(f, "30", 0, 0); },
       {Change(9, term(56)), "sound 乾燥", "sound 天候"},
       [](Fx& f) {
         Becomes(2, 0)(f);
         TileToCloud(f);
       }},
      {"W0c: even an oasis gives drought",
       "W0c",
       [](Fx& f) { Cloud(f, "30", 1, 0); },
       {Change(10, term(56)), "sound 乾燥", "sound 天候", "sound 水滴"},
       Becomes(2, 1)},
      {"W0d: warm highland gives a heat wave",
       "W0d",
       [](Fx& f) { Cloud(f, "50", 1, 0); },
       {Change(13, term(57)), "sound 天候"},
       [](Fx& f) {
         Becomes(3, 1)(f);
         TileToCloud(f);
       }},
      {"W0e: extreme cold gives a cold wave",
       "W0e",
       [](Fx& f) { Cloud(f, "60", 0, 0); },
       {Change(14, term(58)), "sound 凍る", "sound 天候"},
       [](Fx& f) {
         Becomes(4, 0)(f);
         TileToCloud(f);
       }},
      {"W0 near-miss: plain green land charges nothing",
       "",
       [](Fx& f) { Cloud(f, "21", 0, 0); },
       {"sound 天候"},
       Becomes(0, 0)},
  });
}

// Rain has three kinds of outcome: it is spent (1 to 0), it is exchanged for the weather the
// ground gives (desert 2, jungle 3, cold land 4), or, over the sea, no rule applies and it stays
// 1.
TEST(WeatherRows, Rain) {
  RunRowCases({
      {"W1a: rain on bare ground is spent",
       "W1a",
       [](Fx& f) { Cloud(f, "20", 0, 1); },
       {"sound 天候"},
       Becomes(0, 0)},
      {"W1b: rain puts out a bonfire",
       "W1b",
       [](Fx& f) { Cloud(f, "20", 3, 1); },
       {"sound 天候"},
       [](Fx& f) {
         // Both sides are used up: the rain goes from 1 to 0 and the bonfire from stage 3 to 0.
         // The object added to the tile for the fire must go too, leaving one destruction sign.
         Becomes(0, 0)(f);
         EXPECT_FALSE(f.T->SlotTransform追加OBJ);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"W1b near-miss: an occupied bonfire keeps burning",
       "",
       [](Fx& f) {
         // The same tile and weather as W1b, but with a unit based there no rule applies. The
         // entry then only hands control to the occupant, and the fire stays at stage 3.
         Cloud(f, "20", 3, 1);
         f.O = f.w.based("人類", f.T);
       },
       {"switch 天候 -> 人類", "sound 人類", msg("操作ユニット切り替え", term(48)), "sound 天候"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 3); }},
      {"W1c: rain puts out a green-land bonfire",
       "W1c",
       [](Fx& f) { Cloud(f, "21", 3, 1); },
       {"sound 天候"},
       Becomes(0, 0)},
      {"W1d: the third trees call up the first humans",
       "W1d",
       [](Fx& f) {
         // Two trees are listed beforehand and the grass at stage 1 becomes the third, which is
         // the count that completes the mission and brings the humans.
         Cloud(f, "20", 1, 1);
         Trees(f, 2);
       },
       {"switch 天候 -> 人類", "sound 人類", "mission 林３", "sound 達成", msg("雨の恵み", term(3)),
        "sound 水滴", "sound 破壊", "sound 天候", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 2);
         EXPECT_EQ(f.u->int一時変化, 0);
         ASSERT_EQ(f.w.manager->slotUnitList人類.size(), 1u);
         EXPECT_EQ(Ref<Unit>(f.w.manager->slotUnit選択), f.w.manager->slotUnitList人類[0]);
         // Control has passed to the new human, yet the tile's base belongs to the cloud that
         // walked in.
         EXPECT_EQ(f.T->SlotUnit拠点済, f.u);
         EXPECT_EQ(f.w.manager->slotHexList樹木.size(), 3u);
         CloudToTile(f);
       }},
      {"W1d on an occupied tile: trees grow, the mission, no humans; then the switch",
       "W1d",
       [](Fx& f) {
         // Four listed trees plus this one make 5, so the mission needs at least three trees, not
         // exactly three. The occupant keeps the humans from appearing but does not stop the
         // growth.
         Cloud(f, "20", 1, 1);
         Trees(f, 4);
         f.O = f.w.based("草食動物", f.T);
       },
       {"mission 林３", "sound 達成", msg("雨の恵み", term(3)), "sound 水滴", "sound 破壊",
        "switch 天候 -> 草食動物", "sound 草食動物", msg("操作ユニット切り替え", term(45)),
        "sound 天候", "sound 草"},
       [](Fx& f) {
         EXPECT_EQ(f.T->int段階, 2);
         EXPECT_TRUE(f.w.manager->slotUnitList人類.empty());
       }},
      {"W1d with only 2 trees: no humans, no mission",
       "W1d",
       [](Fx& f) {
         // One listed tree plus this one make 2, one short of the three that the mission and the
         // first humans need.
         Cloud(f, "20", 1, 1);
         Trees(f, 1);
       },
       {msg("雨の恵み", term(3)), "sound 水滴", "sound 破壊", "sound 天候", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.w.manager->intMission林３, 0); }},
      {"W1d with humans already: the mission only",
       "W1d",
       [](Fx& f) {
         // Three listed trees plus this one make 4, enough for the mission. The human based on a
         // tile elsewhere is what prevents new ones, since the tile under test is free.
         Cloud(f, "20", 1, 1);
         Trees(f, 3);
         f.w.based("人類", f.w.tile(12, 15, "21", 0));
       },
       {"mission 林３", "sound 達成", msg("雨の恵み", term(3)), "sound 水滴", "sound 破壊",
        "sound 天候", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.w.manager->slotUnitList人類.size(), 1u); }},
      {"W1e: grass of green land grows trees",
       "W1e",
       [](Fx& f) { Cloud(f, "21", 2, 1); },
       {msg("雨の恵み", term(3)), "sound 水滴", "sound 破壊", "sound 天候", "sound 草"},
       Becomes(0, 4)},
      {"W1f: plain green land grows grain",
       "W1f",
       [](Fx& f) { Cloud(f, "21", 0, 1); },
       {msg("雨の恵み", term(6)), "sound 水滴", "sound 天候", "sound 草"},
       [](Fx& f) {
         Becomes(0, 1)(f);
         CloudToTile(f);
       }},
      {"W1g: rain on desert makes an oasis and a drought cloud",
       "W1g",
       [](Fx& f) { Cloud(f, "30", 0, 1); },
       {"mission オアシス", "sound 達成", msg("雨の恵み", term(10)), "sound 水滴", "sound 天候",
        "sound 水滴"},
       [](Fx& f) {
         // The rain is not simply spent: the weather goes from 1 to 2 while the desert rises to
         // stage 1. The sign still runs from cloud to tile, as the rain acts on the ground.
         Becomes(2, 1)(f);
         CloudToTile(f);
       }},
      {"W1h: jungle makes a heat wave",
       "W1h",
       [](Fx& f) { Cloud(f, "40", 0, 1); },
       {Change(11, term(57)), "sound 天候", "sound 草"},
       [](Fx& f) {
         // Here the ground acts on the cloud, so the sign runs the other way and the jungle keeps
         // its stage.
         Becomes(3, 0)(f);
         TileToCloud(f);
       }},
      {"W1i: rain on highland is spent",
       "W1i",
       [](Fx& f) { Cloud(f, "50", 0, 1); },
       {"sound 天候"},
       [](Fx& f) {
         // Nothing changes on the tile, but the rain is used up and its sign is still shown.
         Becomes(0, 0)(f);
         CloudToTile(f);
       }},
      {"W1j: cold land makes a cold wave",
       "W1j",
       [](Fx& f) { Cloud(f, "60", 1, 1); },
       {Change(15, term(58)), "sound 凍る", "sound 天候"},
       [](Fx& f) {
         Becomes(4, 1)(f);
         TileToCloud(f);
       }},
      {"W1k: cold grassland grows trees",
       "W1k",
       [](Fx& f) { Cloud(f, "60", 2, 1); },
       {"sound 天候", "sound 草"},
       [](Fx& f) {
         Becomes(0, 3)(f);
         CloudToTile(f);
       }},
      {"W1 near-miss: rain over the sea stays rain",
       "",
       [](Fx& f) { Cloud(f, "10", 0, 1); },
       {"sound 天候"},
       Becomes(1, 0)},
  });
}

TEST(WeatherRows, Drought) {
  RunRowCases({
      {"W2a: sea ends a drought",
       "W2a",
       [](Fx& f) { Cloud(f, "10", 0, 2); },
       {Change(0, "雲"), "sound 天候"},
       [](Fx& f) {
         // The drought had switched the cloud's renderer off, as W0b shows, so ending it must
         // switch the renderer on again or the cloud would stay invisible.
         Becomes(0, 0)(f);
         TileToCloud(f);
         EXPECT_TRUE(f.u->ThisRenderer->enabled);
       }},
      {"W2a: jungle ends a drought",
       "W2a",
       [](Fx& f) { Cloud(f, "40", 0, 2); },
       {Change(11, "雲"), "sound 天候", "sound 草"},
       Becomes(0, 0)},
      {"W2a: warm highland ends a drought",
       "W2a",
       [](Fx& f) { Cloud(f, "50", 1, 2); },
       {Change(13, "雲"), "sound 天候"},
       Becomes(0, 1)},
      {"W2b: drought withers grass",
       "W2b",
       [](Fx& f) { Cloud(f, "20", 1, 2); },
       {msg("乾燥被害", term(1)), "sound 破壊", "sound 乾燥", "sound 天候"},
       [](Fx& f) {
         // Withering spends the drought (2 to 0), unlike drying an oasis in W2c. Although the tile
         // is what changes, the sign runs from it to the cloud.
         Becomes(0, 0)(f);
         TileToCloud(f);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"W2b: drought withers green-land grass",
       "W2b",
       [](Fx& f) { Cloud(f, "21", 2, 2); },
       {msg("乾燥被害", term(5)), "sound 破壊", "sound 乾燥", "sound 天候"},
       Becomes(0, 0)},
      {"W2b near-miss: occupied grass stays",
       "",
       [](Fx& f) {
         // The occupant makes the whole row fail to apply: the grass stays at stage 1 and the
         // entry ends as a plain change of control.
         Cloud(f, "20", 1, 2);
         f.O = f.w.based("草食動物", f.T);
       },
       {"switch 天候 -> 草食動物", "sound 草食動物", msg("操作ユニット切り替え", term(45)),
        "sound 天候", "sound 草"},
       [](Fx& f) { EXPECT_EQ(f.T->int段階, 1); }},
      {"W2c: drought dries an oasis and stays a drought",
       "W2c",
       [](Fx& f) { Cloud(f, "30", 1, 2); },
       {msg("乾燥被害", term(9)), "sound 乾燥", "sound 天候"},
       [](Fx& f) {
         // The tile drops from stage 1 to 0 but the weather stays 2, so the same cloud can go on
         // to act as a drought elsewhere.
         Becomes(2, 0)(f);
         NoEffect(f);
       }},
  });
}

// A heat wave warms frozen ground (W3a, W3b), passes over ground that leaves it unchanged (W3c,
// weather still 3) or is ended by the ground (W3d, weather 0, tile untouched). W3c is a rule of
// its own, so its id is expected even though nothing changes.
TEST(WeatherRows, HeatWave) {
  RunRowCases({
      {"W3a: highland warms",
       "W3a",
       [](Fx& f) { Cloud(f, "50", 0, 3); },
       {Change(13, "雲"), "sound 天候"},
       [](Fx& f) {
         Becomes(0, 1)(f);
         CloudToTile(f);
       }},
      {"W3b: extreme cold thaws",
       "W3b",
       [](Fx& f) { Cloud(f, "60", 0, 3); },
       {"mission 寒冷地", "sound 達成", Change(15, "雲"), "sound 天候"},
       [](Fx& f) {
         Becomes(0, 1)(f);
         CloudToTile(f);
         // Thawing also enters the tile in the manager's list; changing the stage alone would not
         // satisfy this check.
         ASSERT_EQ(f.w.manager->slotHexList寒冷地.size(), 1u);
       }},
      {"W3b on an occupied tile: the heat is spent, the ground stays frozen",
       "W3b",
       [](Fx& f) {
         // Unlike the occupied bonfire of W1b, this row still applies with an occupant: the heat
         // is spent, but the stage stays 0, and so the mission is not counted.
         Cloud(f, "60", 0, 3);
         f.O = f.w.based("草食動物1", f.T);
       },
       {Change(14, "雲"), "switch 天候 -> 草食動物", "sound 草食動物",
        msg("操作ユニット切り替え", term(45) + "（" + term(54) + "）"), "sound 天候"},
       [](Fx& f) {
         Becomes(0, 0)(f);
         EXPECT_EQ(f.w.manager->intMission寒冷地, 0);
       }},
      {"W3c: open sea keeps the heat wave",
       "W3c",
       [](Fx& f) { Cloud(f, "10", 0, 3); },
       {"sound 天候"},
       Becomes(3, 0)},
      {"W3c: jungle keeps the heat wave",
       "W3c",
       [](Fx& f) { Cloud(f, "40", 0, 3); },
       {"sound 天候", "sound 草"},
       Becomes(3, 0)},
      {"W3c: warm highland keeps the heat wave",
       "W3c",
       [](Fx& f) { Cloud(f, "50", 1, 3); },
       {"sound 天候"},
       Becomes(3, 1)},
      {"W3c: thawed cold land keeps the heat wave",
       "W3c",
       [](Fx& f) { Cloud(f, "60", 2, 3); },
       {"sound 天候", "sound 草"},
       Becomes(3, 2)},
      {"W3c: an open strait keeps the heat wave",
       "W3c",
       [](Fx& f) { Cloud(f, "70", 0, 3); },
       {"sound 天候"},
       Becomes(3, 0)},
      {"W3d: green land ends the heat wave",
       "W3d",
       [](Fx& f) { Cloud(f, "21", 0, 3); },
       {Change(5, "雲"), "sound 天候"},
       [](Fx& f) {
         Becomes(0, 0)(f);
         TileToCloud(f);
       }},
      {"W3d: bare ground ends the heat wave",
       "W3d",
       [](Fx& f) { Cloud(f, "20", 2, 3); },
       {Change(3, "雲"), "sound 天候", "sound 草"},
       Becomes(0, 2)},
      {"W3d: a frozen strait ends the heat wave",
       "W3d",
       [](Fx& f) { Cloud(f, "70", 1, 3); },
       {Change(18, "雲"), "sound 天候"},
       Becomes(0, 1)},
  });
}

TEST(WeatherRows, ColdWave) {
  RunRowCases({
      {"W4a: cold land freezes",
       "W4a",
       [](Fx& f) { Cloud(f, "60", 1, 4); },
       {msg("寒波", term(14)), "sound 凍る", "sound 天候"},
       [](Fx& f) {
         Becomes(0, 0)(f);
         CloudToTile(f);
         // At stage 0 the ground may no longer be in the list that W3b fills when it thaws.
         EXPECT_TRUE(f.w.manager->slotHexList寒冷地.empty());
       }},
      {"W4a: cold grassland freezes",
       "W4a",
       [](Fx& f) { Cloud(f, "60", 2, 4); },
       {msg("寒波", term(14)), "sound 凍る", "sound 天候"},
       Becomes(0, 0)},
      {"W4b: the occupant of cold land flees, the cold wave stays",
       "W4b",
       [](Fx& f) {
         // The neighbouring tile gives the occupant somewhere to flee. Without it the expected new
         // base, f.near[0], would not exist.
         Cloud(f, "60", 1, 4);
         f.near.push_back(f.w.tile(kNear[1].column, kNear[1].row, "21", 0));
         f.O = f.w.based("草食動物", f.T);
       },
       {msg("逃避", term(45)), "sound 逃避", "sound 草食動物", "sound 凍る", "sound 天候"},
       [](Fx& f) {
         // The entry goes into driving the occupant out: the weather stays 4 and the tile stays at
         // stage 1. Freezing such ground is W4a, which finds it empty.
         Becomes(4, 1)(f);
         // The base link has two ends, so both are checked: the unit points at its new tile and
         // the old tile has let go of it.
         EXPECT_EQ(f.O->SlotHex拠点, f.near[0]);
         EXPECT_FALSE(f.T->SlotUnit拠点済);
       }},
      {"W4b: the occupant of extreme-cold land flees too",
       "W4b",
       [](Fx& f) {
         Cloud(f, "60", 0, 4);
         // The refuge is itself extreme cold (code "60", stage 0), and 草食動物1 must still take it as
         // its new base.
         f.near.push_back(f.w.tile(kNear[1].column, kNear[1].row, "60", 0));
         f.O = f.w.based("草食動物1", f.T);
       },
       {msg("逃避", term(45) + "（" + term(54) + "）"), "sound 逃避", "sound 草食動物",
        "sound 凍る", "sound 天候"},
       [](Fx& f) { EXPECT_EQ(f.O->SlotHex拠点, f.near[0]); }},
      {"W4c: warm highland freezes",
       "W4c",
       [](Fx& f) { Cloud(f, "50", 1, 4); },
       {msg("寒波", term(12)), "sound 凍る", "sound 天候"},
       [](Fx& f) {
         Becomes(0, 0)(f);
         CloudToTile(f);
       }},
      {"W4d: the cold destroys grain",
       "W4d",
       [](Fx& f) { Cloud(f, "21", 1, 4); },
       {msg("寒波", term(5)), "sound 凍る", "sound 天候"},
       [](Fx& f) {
         // Grain, grass and trees on green land (stages 1, 2 and 4) all fall back to stage 0 and
         // use up the cold, while the hut at stage 5 in the near-miss leaves both as they were.
         Becomes(0, 0)(f);
         CloudToTile(f);
         EXPECT_EQ(f.w.count("Sign破壊(Clone)"), 1u);
       }},
      {"W4d: the cold destroys grass",
       "W4d",
       [](Fx& f) { Cloud(f, "21", 2, 4); },
       {msg("寒波", term(5)), "sound 凍る", "sound 天候"},
       Becomes(0, 0)},
      {"W4d: the cold destroys trees",
       "W4d",
       [](Fx& f) { Cloud(f, "21", 4, 4); },
       {msg("寒波", term(5)), "sound 凍る", "sound 天候"},
       Becomes(0, 0)},
      {"W4e: jungle ends the cold wave",
       "W4e",
       [](Fx& f) { Cloud(f, "40", 0, 4); },
       {"sound 天候", "sound 草"},
       [](Fx& f) {
         // The jungle ends the cold rather than suffering from it, so its stage stays 0 and the
         // sign runs from tile to cloud.
         Becomes(0, 0)(f);
         TileToCloud(f);
       }},
      {"W4 near-miss: a hut stands the cold",
       "",
       [](Fx& f) { Cloud(f, "21", 5, 4); },
       {"sound 天候"},
       Becomes(4, 5)},
  });
}

}  // namespace
}  // namespace tavuli::rulestest
