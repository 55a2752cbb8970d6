// The rule set of each kind, each a table in the order its rows are tried (one file per kind).
#pragma once

#include <string>

#include "world/units/rules_core.h"

namespace tavuli::rules {

const RuleSet& HerbivoreRules();  // H1..H8      rule_herbivore.cpp
const RuleSet& CarnivoreRules();  // C1          rule_carnivore.cpp
const RuleSet& MammothRules();    // M1..M4      rule_mammoth.cpp
const RuleSet& WeatherRules();    // W0a..W4e    rule_weather.cpp
const RuleSet& HumanRules();      // E1..L2      rule_humans.cpp

// The rule set of a kind word, or nullptr for any other text.
const RuleSet* RulesOfKind(const std::string& kind);

}  // namespace tavuli::rules
