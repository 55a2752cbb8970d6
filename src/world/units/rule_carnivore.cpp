// Carnivore: whoever is based on the tile it enters flees from it.
#include "world/units/rules_sets.h"

namespace tavuli::rules {

const RuleSet& CarnivoreRules() {
  static const RuleSet kRules = {
      {"C1", Occupied(), {Flee(), SoundName()}},
  };
  return kRules;
}

}  // namespace tavuli::rules
