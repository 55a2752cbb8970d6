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

// Every sound and message name the world may ask its outside for: the rows of every kind, each
// kind word (a unit sounds its kind) and the words the world says outside the tables.
Said WordsTheWorldSays();

// Whether the controlled `unit` entering `tile` would keep what it carries and keep control: the
// row of its kind that would apply neither sets another state nor places a unit, and no other
// unit is based on the tile to take over by the switch after an entry. A dry run (contact.cpp):
// conditions are read, nothing changes, no sign, sound or message is made.
bool WouldKeep(Unit& unit, Hex& tile);

}  // namespace tavuli::rules
