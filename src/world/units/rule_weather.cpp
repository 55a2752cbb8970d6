// Weather cloud: the ground it passes charges it with a weather, and the weather it carries changes
// the ground. The rows are grouped by the weather the cloud carries (its int一時変化): 0 plain,
// 1 rain, 2 drought, 3 heat wave, 4 cold wave. Effect signs run between the cloud and the tile.
#include "world/gamestate/manager.h"
#include "world/units/rules_sets.h"

namespace tavuli::rules {

namespace {
constexpr auto Cloud = SelfNode;
}  // namespace

const RuleSet& WeatherRules() {
  // A free cold-land tile at stage 1 or 2, and the warm highland, freeze alike (W4a, W4c).
  static const Steps kFreeze = {SetState(0), Effect(Cloud, TileNode), SetStage(0), Message("寒波"),
                                Sound("凍る")};

  static const RuleSet kRules = {
      // --- plain cloud: the ground charges it
      {"W0a",
       State(0) && Code("10"),
       {Effect(TileNode, Cloud), SetState(1), Message("天候変化"), Sound("水滴")}},
      {"W0b", State(0) && At("20", 0), {SetState(2), Message("天候変化"), Sound("乾燥")}},
      {"W0c",
       State(0) && Code("30"),
       {SetState(2), Effect(TileNode, Cloud), Message("天候変化"), Sound("乾燥")}},
      {"W0d", State(0) && At("50", 1), {SetState(3), Effect(TileNode, Cloud), Message("天候変化")}},
      {"W0e",
       State(0) && At("60", 0),
       {SetState(4), Effect(TileNode, Cloud), Message("天候変化"), Sound("凍る")}},

      // --- rain
      {"W1a", State(1) && At("20", 0) && Free(), {SetState(0)}},
      {"W1b", State(1) && At("20", 3) && Free(), {SetState(0), SetStage(0), Icon("破壊")}},
      {"W1c", State(1) && At("21", 3) && Free(), {SetState(0), SetStage(0)}},
      // Trees grow even on an occupied tile; the first humans need a free one.
      {"W1d",
       State(1) && At("20", 1),
       {Effect(Cloud, TileNode), SetState(0), SetStage(2),
        If(TilesAtLeast(&Manager::slotHexList樹木, 3),
           {If(NoUnits(&Manager::slotUnitList人類) && Free(), {Place("人類")}), Mission("林３")}),
        Message("降雨"), Sound("水滴"), Sound("樹木")}},
      {"W1e",
       State(1) && At("21", 2),
       {SetState(0), SetStage(4), Message("降雨"), Sound("水滴"), Sound("樹木")}},
      {"W1f",
       State(1) && At("21", 0),
       {SetState(0), SetStage(1), Effect(Cloud, TileNode), Message("降雨"), Sound("水滴")}},
      {"W1g",
       State(1) && At("30", 0),
       {SetState(2), Effect(Cloud, TileNode), SetStage(1), Mission("オアシス"), Message("降雨"),
        Sound("水滴")}},
      {"W1h", State(1) && Code("40"), {SetState(3), Effect(TileNode, Cloud), Message("天候変化")}},
      {"W1i", State(1) && At("50", 0), {Effect(Cloud, TileNode), SetState(0)}},
      {"W1j",
       State(1) && At("60", 1),
       {SetState(4), Effect(TileNode, Cloud), Message("天候変化"), Sound("凍る")}},
      {"W1k", State(1) && At("60", 2), {Effect(Cloud, TileNode), SetState(0), SetStage(3)}},

      // --- drought
      {"W2a",
       State(2) && (Code("10") || Code("40") || Code("50")),
       {SetState(0), Effect(TileNode, Cloud), Message("天候変化")}},
      {"W2b",
       State(2) && (At("20", 1) || At("21", 2)) && Free(),
       {SetState(0), Effect(TileNode, Cloud), Icon("破壊"), SetStage(0), Message("乾燥"),
        Sound("破壊"), Sound("乾燥")}},
      // The oasis dries up; the cloud keeps its drought.
      {"W2c", State(2) && At("30", 1) && Free(), {SetStage(0), Message("乾燥"), Sound("乾燥")}},

      // --- heat wave
      {"W3a",
       State(3) && At("50", 0),
       {SetState(0), Effect(Cloud, TileNode), SetStage(1), Message("天候変化")}},
      {"W3b",
       State(3) && At("60", 0),
       {SetState(0), Effect(Cloud, TileNode), If(Free(), {SetStage(1), Mission("寒冷地")}),
        Message("天候変化")}},
      // Over sea, jungle, warmed highland, thawed cold land or an open strait it stays a heat wave.
      {"W3c",
       State(3) && (Code("10") || Code("40") || CodeNotAtStage("50", 0) ||
                    CodeNotAtStage("60", 0) || At("70", 0)),
       {}},
      {"W3d", State(3), {SetState(0), Effect(TileNode, Cloud), Message("天候変化")}},

      // --- cold wave
      {"W4a", State(4) && (At("60", 1) || At("60", 2)) && Free(), kFreeze},
      {"W4b", State(4) && Code("60") && Occupied(), {Flee(), Sound("凍る")}},
      {"W4c", State(4) && At("50", 1), kFreeze},
      {"W4d",
       State(4) && (At("21", 1) || At("21", 2) || At("21", 4)),
       {SetState(0), Effect(Cloud, TileNode), SetStage(0), Icon("破壊"), Message("寒波"),
        Sound("凍る")}},
      {"W4e", State(4) && Code("40"), {SetState(0), Effect(TileNode, Cloud)}},
  };
  return kRules;
}

}  // namespace tavuli::rules
