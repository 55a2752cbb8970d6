// The rule sets as tables: each kind's rows in the order they are tried, and the dispatch by kind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/units/rules_sets.h"

namespace tavuli::rules {
namespace {

// Flattens a rule set to its ids in iteration order, so that one vector comparison catches a
// missing, extra, renamed or moved row. The dispatch test then ties each kind word to the same set
// objects by address.
std::vector<std::string> Ids(const RuleSet& set) {
  std::vector<std::string> ids;
  for (const Rule& r : set) ids.push_back(r.id);
  return ids;
}

TEST(RuleTables, EveryRowInTheSheetsOrder) {
  EXPECT_EQ(Ids(HerbivoreRules()),
            (std::vector<std::string>{"H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8"}));
  EXPECT_EQ(Ids(CarnivoreRules()), (std::vector<std::string>{"C1"}));
  EXPECT_EQ(Ids(MammothRules()), (std::vector<std::string>{"M1", "M2", "M3", "M4"}));
  EXPECT_EQ(Ids(WeatherRules()),
            (std::vector<std::string>{"W0a", "W0b", "W0c", "W0d", "W0e", "W1a", "W1b",
                                      "W1c", "W1d", "W1e", "W1f", "W1g", "W1h", "W1i",
                                      "W1j", "W1k", "W2a", "W2b", "W2c", "W3a", "W3b",
                                      "W3c", "W3d", "W4a", "W4b", "W4c", "W4d", "W4e"}));
  // The order is not alphabetical: X1 sits between E3 and D1, so sorting these rows by id would
  // fail here.
  EXPECT_EQ(Ids(HumanRules()),
            (std::vector<std::string>{"E1", "E2", "E3",  "X1",  "D1", "D2", "D3", "D4", "D5",
                                      "D6", "D7", "F1a", "F1b", "F2", "F3", "F4", "F5", "G1",
                                      "G2", "G3", "K1",  "K2",  "K3", "K4", "K5", "L1", "L2"}));
}

TEST(RuleTables, DispatchByKindWord) {
  // Compares addresses, not contents: an equal copy of the set would fail, so both calls must
  // refer to one lasting object.
  EXPECT_EQ(RulesOfKind("草食動物"), &HerbivoreRules());
  EXPECT_EQ(RulesOfKind("肉食動物"), &CarnivoreRules());
  EXPECT_EQ(RulesOfKind("マンモス"), &MammothRules());
  EXPECT_EQ(RulesOfKind("天候"), &WeatherRules());
  EXPECT_EQ(RulesOfKind("人類"), &HumanRules());
  // The word must match whole; a lookup by prefix would find 人類 here and return the human set.
  EXPECT_EQ(RulesOfKind("人類1"), nullptr) << "placement names are not kinds";
  EXPECT_EQ(RulesOfKind(""), nullptr);
}

}  // namespace
}  // namespace tavuli::rules
