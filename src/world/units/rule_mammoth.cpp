// Mammoth: takes grain from green land and breeds with it, grows big on cold grassland, and with
// the sacred place revealed a big mammoth calls up the sacred one. State 1 means it carries grain.
#include "world/gamestate/manager.h"
#include "world/units/rules_sets.h"

namespace tavuli::rules {

const RuleSet& MammothRules() {
  static const RuleSet kRules = {
      {"M1",
       Code("21") && State(1) && At("21", 1) && !NeighbourQuery("マンモス") && Free(),
       {SetState(0), SetStage(0), Icon("破壊"), Place("マンモス")}},
      {"M2", Code("21") && State(0) && At("21", 1), {SetState(1), SetStage(0), Icon("破壊")}},
      {"M3",
       At("60", 2) && Free() && FlagIs(&Manager::bool神聖な力, true) &&
           FlagIs(&Manager::bool神聖なマンモス, false) && Grade(1),
       {Place("マンモス2"), Mission("神聖なマンモス"), Sound("進化"), SetStage(1), Icon("破壊")}},
      {"M4",
       At("60", 2) && Free(),
       {Place("マンモス1"), Mission("大きいマンモス"), SetStage(1), Icon("破壊")}},
  };
  return kRules;
}

}  // namespace tavuli::rules
