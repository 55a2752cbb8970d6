// Tile names and centres on the grid.
#include "world/map/grid.h"

#include <gtest/gtest.h>

namespace tavuli::grid {
namespace {

// Checks that cells, tile names and centres agree in both directions. A name is the column and row
// counted from 1, so {2, 1} is "3,2", and parseName() must lead back to the same cell; odd rows
// are shifted by 2 in x.
TEST(Grid, NamesAndCentres) {
  struct Case {
    Cell cell;
    const char* name;
    float x, z;
  } cases[] = {{{0, 0}, "1,1", -80, 60},
               {{0, 1}, "1,2", -78, 57},
               {{2, 1}, "3,2", -70, 57},
               {{19, 19}, "20,20", -2, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(name(c.cell), c.name);
    EXPECT_FLOAT_EQ(centre(c.cell).x, c.x) << c.name;
    EXPECT_FLOAT_EQ(centre(c.cell).z, c.z) << c.name;
    ASSERT_TRUE(parseName(c.name)) << c.name;
    EXPECT_EQ(*parseName(c.name), c.cell);
  }
}

// "01,1" and "1, 2" hold numbers in range and are refused all the same, so a tile has one spelling
// only.
TEST(Grid, TextThatNamesNoTileParsesToNothing) {
  for (const char* text :
       {"", "1", "0,1", "21,1", "1,21", "01,1", "1, 2", "-1,2", "a,b", "1,2,3", ","})
    EXPECT_FALSE(parseName(text)) << text;
}

}  // namespace
}  // namespace tavuli::grid
