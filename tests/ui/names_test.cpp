// CheckName: every lookup of kind, carried item, grade and terrain.
#include "ui_world.h"

namespace tavuli::testing {
namespace {

// The fixture is rebuilt for every test, so units and tiles made in one test never reach the next.
class Names : public UiWorld {};

// Joins two table terms with full-width brackets, so bracket(48, 52) gives 語48（語52）. ASCII
// brackets here would not match the expected names.
std::string bracket(int kind, int grade) {
  return termOf(kind) + "（" + termOf(grade) + "）";
}

TEST_F(Names, KindsItemsAndGrades) {
  struct Row {
    const char* kase;
    const char* kind;
    int grade, state;
    std::string expected;
  };
  // Grade goes into int外見 and state into int一時変化 through makeUnit. Several groups run one step
  // past their last named value to fix the empty result there, such as grade 4 for 人類 and state 5
  // for 天候. The last two rows show the other outcome: a word without a table entry comes back
  // unchanged.
  const Row rows[] = {
      {"人類", "人類", 0, 0, termOf(48)},
      {"人類", "人類", 1, 0, bracket(48, 52)},
      {"人類", "人類", 2, 0, bracket(48, 53)},
      {"人類", "人類", 3, 0, bracket(48, 54)},
      {"人類", "人類", 4, 0, ""},
      {"草食動物", "草食動物", 0, 0, termOf(45)},
      {"草食動物", "草食動物", 1, 0, bracket(45, 54)},  // the same grade word as humans of grade 3
      {"草食動物", "草食動物", 2, 0, ""},
      {"マンモス", "マンモス", 0, 0, termOf(49)},
      {"マンモス", "マンモス", 1, 0, termOf(50)},
      {"マンモス", "マンモス", 2, 0, termOf(51)},
      {"マンモス", "マンモス", 3, 0, ""},
      {"天候", "天候", 0, 0, "雲"},
      {"天候", "天候", 0, 1, termOf(55)},
      {"天候", "天候", 0, 2, termOf(56)},
      {"天候", "天候", 0, 3, termOf(57)},
      {"天候", "天候", 0, 4, termOf(58)},
      {"天候", "天候", 0, 5, ""},
      {"一時変化", "人類", 0, 0, ""},
      {"一時変化", "人類", 0, 1, termOf(59)},
      {"一時変化", "人類", 0, 4, termOf(62)},
      {"一時変化", "人類", 0, 7, termOf(65)},
      {"一時変化", "人類", 0, 8, ""},
      {"一時変化", "草食動物", 0, 1, termOf(66)},
      {"一時変化", "草食動物", 0, 0, ""},
      {"一時変化", "マンモス", 0, 1, ""},  // grain has no name of its own
      {"外見", "人類", 0, 0, termOf(48)},
      {"外見", "人類", 2, 0, termOf(53)},
      {"外見", "人類", 3, 0, termOf(54)},
      {"外見", "人類", 5, 0, ""},
      {"外見", "草食動物", 1, 0, ""},
      {"肉食動物", "肉食動物", 0, 0, "肉食動物"},
      {"なにか", "人類", 0, 0, "なにか"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ui->CheckName(row.kase, makeUnit(row.kind, row.grade, row.state)), row.expected)
        << row.kase << " " << row.kind << " grade " << row.grade << " state " << row.state;
}

TEST_F(Names, TerrainByCodeAndStage) {
  struct Row {
    const char* code;
    int stage;
    int line;  // -1: no terrain name
  };
  const Row rows[] = {
      {"10", 0, 0},  {"10", 3, 0},  {"20", 0, 1},  {"20", 1, 2},  {"20", 2, 3},  {"20", 3, 4},
      {"21", 0, 5},  {"21", 1, 6},  {"21", 2, 2},  {"21", 3, -1}, {"21", 4, 3},  {"21", 5, -1},
      {"21", 6, -1}, {"30", 0, 9},  {"30", 1, 10}, {"40", 0, 11}, {"40", 1, 11}, {"50", 0, 12},
      {"50", 1, 13}, {"60", 0, 14}, {"60", 1, 15}, {"60", 2, 16}, {"60", 3, -1}, {"70", 0, 17},
      {"70", 1, 18}, {"71", 0, 19}, {"71", 1, 20}, {"90", 0, 21}, {"90", 1, 21}, {"91", 0, 22},
      {"91", 1, 23}, {"91", 2, 24}, {"92", 0, 25}, {"92", 7, 25}, {"20", 4, -1},
  };
  // One unit serves all rows, because CheckName takes the tile from the unit's SlotHexEnter. That
  // slot must be replaced before each lookup.
  Ref<Unit> unit = makeUnit("草食動物");
  for (const Row& row : rows) {
    unit->SlotHexEnter = makeHex(row.code, row.stage);
    EXPECT_EQ(ui->CheckName("地形", unit), row.line < 0 ? "" : termOf(row.line))
        << row.code << "/" << row.stage;
  }
}

// makeUnit leaves SlotHexEnter empty, and the lookup then returns the word it was asked for. This
// differs from a tile whose stage has no name, which gives an empty string.
TEST_F(Names, AUnitThatHasEnteredNoTileStandsOnTerrainItself) {
  EXPECT_EQ(ui->CheckName("地形", makeUnit("人類")), "地形");
}

}  // namespace
}  // namespace tavuli::testing
