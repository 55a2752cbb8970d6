// The controlled unit's position is stored rounded half to even, in single precision.
#include <gtest/gtest.h>

#include "game/persistence/save.h"

namespace tavuli {
namespace {

TEST(SaveRounding, HalfWayGoesToEvenOtherwiseToNearest) {
  struct Case {
    float p;
    int stored;
  } cases[] = {
      {-20.5f, -20}, {12.5f, 12},   {-3.5f, -4}, {2.5f, 2},   {3.5f, 4}, {0.5f, 0},
      {-0.5f, 0},    {-41.2f, -41}, {29.7f, 30}, {-2.6f, -3}, {0.0f, 0}, {59.49f, 59},
  };
  for (const auto& c : cases) EXPECT_EQ(Save::roundCoordinate(c.p), c.stored) << c.p;
}

}  // namespace
}  // namespace tavuli
