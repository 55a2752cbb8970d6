/*
 * Checks route finding, and the walker that follows a route, on a hand-built patch of sea, wall,
 * cold and green land. WalkWorld lays the patch as tiles; the PathFinder tests ask for routes by
 * unit layer, and the Walk tests put a unit under control and, except for the last, hand its
 * destinations to a TileWalk. An update of the walker writes the stick and the engine frame after
 * it moves the unit, so the two must alternate. The walker is given the manager and no unit, so
 * control has to be set before the first update.
 */
#include <gtest/gtest.h>

#include "unit_world.h"
#include "world/map/tile_walk.h"

namespace tavuli::test {
namespace {

// A 7 x 5 patch of the grid, one character per tile:
//   . green land   ~ sea   # impassable   c cold land
// Row 2 is a sea channel with one crossing, "6,3"; the tile "7,5" is an island.
const char* const kPatch[] = {
    ".......", "...#...", "~~~~~.~", "..cc.~~", "~....~.",
};

struct WalkWorld : UnitWorld {
  WalkWorld() {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 7; ++c) {
        // Columns and rows count from zero here and from one in tile names: the crossing "6,3" is
        // c = 5, r = 2.
        const char k = kPatch[r][c];
        const std::string code = k == '~' ? "10" : k == '#' ? "40" : k == 'c' ? "60" : "21";
        // The class becomes the tile's layer, and that is what the layer matrix blocks a unit by;
        // the code alone would not stop anyone.
        const std::string cls = k == '~'   ? "海"
                                : k == '#' ? "Impassable"
                                : k == 'c' ? "寒冷地"
                                           : "緑地";
        tile(c, r, code, cls, k == 'c' ? 1 : 0);
      }
  }
  Ref<Hex> at(const std::string& name) { return walk::TileNamed(manager->SlotHexList, name); }
  std::vector<std::string> path(const std::string& layer, const std::string& from,
                                const std::string& to) {
    std::vector<std::string> names;
    for (const Ref<Hex>& h :
         walk::FindPath(manager->SlotHexList, engine.physics.layers(), layer, at(from), at(to)))
      names.push_back(h->gameObject().name);
    return names;
  }
  // Runs the walk frame by frame, as the script runner does; gives the final status.
  walk::TileWalk::Status drive(walk::TileWalk& walker, double maxSeconds) {
    // Returns Walking when the time is used up, so a check for Done also catches a walk that never
    // ends. 30 seconds allow 1800 frames.
    auto status = walk::TileWalk::Status::Walking;
    for (int frame = 0; frame < int(maxSeconds * 60) && status == walk::TileWalk::Status::Walking;
         ++frame) {
      status = walker.update(*manager, engine.physics.layers(), engine.clock.now(),
                             engine.input.joystick);
      engine.frame(1.0 / 60);
    }
    return status;
  }
};

// Compares squared distance on the ground plane only, so a difference in height between two tiles
// does not count.
bool neighbours(const Hex& a, const Hex& b) {
  const glm::vec3 d = a.gameObject().position() - b.gameObject().position();
  return d.x * d.x + d.z * d.z < grid::kNeighbourDistanceSquared;
}

TEST(PathFinder, ShortestRouteOfNeighboursAroundWaterAndWalls) {
  WalkWorld w;
  const auto p = w.path("草食動物", "1,1", "1,4");  // across the channel at its only crossing
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), "1,1");
  EXPECT_EQ(p.back(), "1,4");
  for (size_t i = 1; i < p.size(); ++i) {
    EXPECT_TRUE(neighbours(*w.at(p[i - 1]), *w.at(p[i]))) << p[i - 1] << " " << p[i];
    EXPECT_NE(w.at(p[i])->gameObject().layer, "海");
  }
  EXPECT_NE(std::find(p.begin(), p.end(), "6,3"), p.end());
  // Seven tiles lead from "1,1" to the crossing, then five run along row 4 from "5,4" to "1,4".
  // Those five include the cold tiles "4,4" and "3,4", which a herbivore's layer may enter;
  // avoiding them by way of row 5 would take 13.
  EXPECT_EQ(p.size(), 12u);
}

TEST(PathFinder, RefusesWhatTheLayerCannotReach) {
  WalkWorld w;
  EXPECT_TRUE(w.path("草食動物", "1,1", "7,5").empty());  // the island
  EXPECT_TRUE(w.path("草食動物", "1,1", "4,2").empty());  // the wall itself
  EXPECT_TRUE(w.path("草食動物", "1,1", "9,9").empty());  // no such tile
  // Cold land stops base humans but not cold-resistant ones.
  EXPECT_TRUE(w.path("人類", "1,4", "4,4").empty());
  // Four tiles is the straight line "1,4", "2,4", "3,4", "4,4", so the route must pass through
  // cold land as well as end on it.
  EXPECT_EQ(w.path("人類_2", "1,4", "4,4").size(), 4u);
}

TEST(PathFinder, SteeringRunsWhenFarAndWalksInClose) {
  const Joystick far = walk::SteerToward({0, 0, 0}, {0, 0, 4});
  EXPECT_FLOAT_EQ(far.Vertical, 1.0f);
  EXPECT_FLOAT_EQ(far.Horizontal, 0.0f);
  const Joystick near = walk::SteerToward({0, 0, 0}, {0.3f, 0, 0});
  EXPECT_GT(near.Horizontal, 0.0f);
  // The target lies straight along x, so Horizontal alone is looked at. 0.9025 is 0.95 squared:
  // close in, the push must stay below 0.95, where the far target gets the full 1.
  EXPECT_LT(near.Horizontal * near.Horizontal, 0.9025f);
}

TEST(Walk, ReachesEachNamedTileInTurn) {
  WalkWorld w;
  Ref<Unit> u = w.place("草食動物", w.at("1,1"));
  w.control(u);
  w.startGame();
  walk::TileWalk walker({"3,1", "5,4"});
  ASSERT_EQ(w.drive(walker, 30.0), walk::TileWalk::Status::Done)
      << walker.error() << ::testing::PrintToString(w.events);
  const glm::vec3 p = u->gameObject().position();
  const glm::vec3 c = w.at("5,4")->gameObject().position();
  EXPECT_LT((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z), walk::TileWalk::kArrivalSquared);
  // A finished walk must let go of the stick, or the unit would go on moving in later frames.
  EXPECT_EQ(w.engine.input.joystick.Horizontal, 0.0f);
  EXPECT_EQ(w.engine.input.joystick.Vertical, 0.0f);
}

// Both walks fail, but with different statuses: "7,5" exists and is cut off by sea, while "30,30"
// names no tile at all. The error has to name the tile that could not be reached.
TEST(Walk, RefusesAnUnreachableTileAndAnUnknownName) {
  WalkWorld w;
  w.control(w.place("草食動物", w.at("1,1")));
  walk::TileWalk island({"7,5"});
  EXPECT_EQ(w.drive(island, 2.0), walk::TileWalk::Status::NoPath);
  EXPECT_NE(island.error().find("7,5"), std::string::npos);
  walk::TileWalk nowhere({"30,30"});
  EXPECT_EQ(w.drive(nowhere, 2.0), walk::TileWalk::Status::UnknownTile);
}

TEST(Walk, PlansAgainWhenATileOnTheRouteChangesItsClass) {
  WalkWorld w;
  Ref<Unit> u = w.place("草食動物", w.at("1,1"));
  w.control(u);
  walk::TileWalk walker({"7,1"});
  // Half a second is 30 frames: enough for the route to be planned and begun, too little to
  // arrive, so the flood comes while the walk is under way.
  EXPECT_EQ(w.drive(walker, 0.5), walk::TileWalk::Status::Walking);
  w.at("6,1")->gameObject().setLayer("海");  // the straight way along the top row floods
  // With "6,1" under water the way left leads from "5,1" down through "5,2" and "6,2" and up to
  // "7,1". A walker holding on to its first route would push against the sea.
  ASSERT_EQ(w.drive(walker, 30.0), walk::TileWalk::Status::Done) << walker.error();
  EXPECT_EQ(walk::TileAt(w.manager->SlotHexList, u->gameObject().position()), w.at("7,1"));
}

TEST(Walk, FailsWhenTheUnitStopsArriving) {
  WalkWorld w;
  w.control(w.place("草食動物", w.at("1,1")));
  walk::TileWalk walker({"7,1"});
  // A stick of its own and times passed by hand keep the engine out of it: the unit stands still
  // however much time the walker is told has gone by.
  Joystick stick;
  // Time passes but the unit never moves (no frames run): the walk gives up, releasing the stick.
  for (double t = 0; t < walk::TileWalk::kStuckSeconds - 0.5; t += 0.5)
    ASSERT_EQ(walker.update(*w.manager, w.engine.physics.layers(), t, stick),
              walk::TileWalk::Status::Walking);
  EXPECT_EQ(walker.update(*w.manager, w.engine.physics.layers(),
                          walk::TileWalk::kStuckSeconds + 0.1, stick),
            walk::TileWalk::Status::Stuck);
  EXPECT_EQ(stick.Horizontal, 0.0f);
  EXPECT_FALSE(walker.error().empty());
}

// Both updates are given time 0, so neither arrival nor the stuck limit can end the walk; the
// change of controlled unit alone must do it.
TEST(Walk, EndsEarlyWhenControlPasses) {
  WalkWorld w;
  Ref<Unit> u = w.place("草食動物", w.at("1,1"));
  w.control(u);
  walk::TileWalk walker({"7,1"});
  EXPECT_EQ(walker.update(*w.manager, w.engine.physics.layers(), 0.0, w.engine.input.joystick),
            walk::TileWalk::Status::Walking);
  w.control(w.place("天候", w.at("2,1")));
  EXPECT_EQ(walker.update(*w.manager, w.engine.physics.layers(), 0.0, w.engine.input.joystick),
            walk::TileWalk::Status::ControlPassed);
}

TEST(Walk, AnImpassableTileStopsTheUnitAndSaysSo) {
  WalkWorld w;
  Ref<Unit> u = w.place("草食動物", w.at("4,1"));
  w.control(u);
  w.startGame();
  // Push into the jungle at 4,2, a neighbour of 4,1, for two seconds.
  const glm::vec3 from = u->gameObject().position();
  const glm::vec3 wall = w.at("4,2")->gameObject().position();
  // Row 2 sits half a tile to the right, so the push towards "4,2" is diagonal. The direction has
  // length 1 and is halved, which gives the stick a length of 0.5.
  const glm::vec3 dir = glm::normalize(glm::vec3(wall.x - from.x, 0, wall.z - from.z));
  w.engine.input.joystick = {dir.x * 0.5f, dir.z * 0.5f};
  w.run(2.0);
  EXPECT_EQ(w.ui->TextMessage->text, "通行不可") << ::testing::PrintToString(w.events);
  const glm::vec3 p = u->gameObject().position();
  // The tile is looked up from the unit's position, so this shows that the body itself was held
  // back, not just that a message appeared.
  EXPECT_EQ(walk::TileAt(w.manager->SlotHexList, p), w.at("4,1")) << p.x << "," << p.z;
}

}  // namespace
}  // namespace tavuli::test
