// Herbivore: carries seeds from trees to bare and green land, calls up the first mammoth and the
// carnivore, and breeds on trees. State 1 means it carries a seed.
#include "world/gamestate/manager.h"
#include "world/units/rules_sets.h"

namespace tavuli::rules {

const RuleSet& HerbivoreRules() {
  static const RuleSet kRules = {
      // H1 and H2 apply whatever the herbivore carries: it keeps its seed.
      {"H1",
       At("21", 1) && NoUnits(&Manager::slotUnitListマンモス) && Free(),
       {SetStage(0), Icon("破壊"), Place("マンモス"), Mission("小さいマンモス")}},
      {"H2",
       (At("20", 1) || At("21", 2)) && NoUnits(&Manager::slotUnitList肉食動物) &&
           CountHexAtLeast("人類槍", 1) && Free(),
       {Place("肉食動物"), Mission("肉食動物")}},
      // Picking up a seed needs no free tile.
      {"H3",
       State(0) && (Code("92") || At("20", 2) || At("21", 4) || At("60", 3)),
       {SetState(1), Effect(TileNode, SeedSignNode), Message("獲得"), SoundName(), Sound("獲得")}},
      // The effect starts from the seed sign before the new look removes it.
      {"H4",
       State(1) && At("20", 0),
       {Effect(SeedSignNode, TileNode), SetState(0), SetStage(1),
        If(TilesAtLeast(&Manager::slotHexList草原, 3),
           {If(NoUnits(&Manager::slotUnitList天候) && Free(), {Place("天候")}), Mission("草３")}),
        Message("種子使用"), SoundName()}},
      {"H5",
       State(1) && (At("21", 0) || At("60", 1)),
       {SetState(0), SetStage(2), Message("種子使用"), SoundName(), Sound("獲得")}},
      // Breeding needs a free tile; the message names the newborn, which has taken control.
      {"H6",
       State(1) && At("20", 2) && Free(),
       {SetState(0), SetStage(1), Icon("破壊"), Place("草食動物"),
        If(UnitsAtLeast(&Manager::slotUnitList草食動物, 3), {Mission("草食動物３")}),
        MessageNewlyControlled("繁殖"), SoundName()}},
      {"H7",
       State(1) && At("21", 4) && Free(),
       {SetState(0), SetStage(2), Icon("破壊"), Place("草食動物"), MessageNewlyControlled("繁殖"),
        SoundName()}},
      {"H8",
       State(1) && At("60", 3) && Free(),
       {SetState(0), SetStage(2), Icon("破壊"), Place("草食動物1"), Mission("草食動物極寒耐性"),
        MessageNewlyControlled("繁殖"), SoundName()}},
  };
  return kRules;
}

}  // namespace tavuli::rules
