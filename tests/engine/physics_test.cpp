#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hex_world.h"

namespace tavuli {
namespace {

using testing::addTile;
using testing::addUnit;
using testing::ContactLog;
using testing::tileCentre;

struct PhysicsTest : ::testing::Test {
  Engine engine;
  Scene& s = engine.scene;
  PhysicsWorld& physics = engine.physics;
  std::vector<std::string> lines;
  void steps(int n) {
    for (int i = 0; i < n; ++i) physics.step(kPhysicsStep);
  }
};

TEST_F(PhysicsTest, WalkingAcrossARowEntersAndLeavesEachTileInTurn) {
  for (int c = 0; c < 6; ++c) addTile(s, c, 0, "pass");
  ObjectRef u = addUnit(s, tileCentre(0, 0), "人類", &lines);
  u->get<Rigidbody>()->velocity = {5, 0, 0};  // 0.1 per step: 200 steps cover five tiles
  steps(200);
  const std::vector<std::string> expected = {"begin 0,0", "end 0,0", "begin 1,0", "end 1,0",
                                             "begin 2,0", "end 2,0", "begin 3,0", "end 3,0",
                                             "begin 4,0", "end 4,0", "begin 5,0"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(u->get<ContactLog>()->mostInside, 1) << "never inside two tile triggers at once";
  EXPECT_NEAR(u->position().x, tileCentre(5, 0).x, 1e-3f);
}

TEST_F(PhysicsTest, AUnitUnderAShiftedFolderWalksInWorldPlaces) {
  for (int c = 0; c < 6; ++c) addTile(s, c, 0, "pass");
  ObjectRef folder = s.create("Folder");
  folder->setPosition({4, 0, 1});  // a tile to the right: local and world places differ
  ObjectRef u = addUnit(s, tileCentre(0, 0), "人類", &lines);
  u->setParent(folder, true);
  u->get<Rigidbody>()->velocity = {5, 0, 0};
  steps(200);
  const std::vector<std::string> expected = {"begin 0,0", "end 0,0", "begin 1,0", "end 1,0",
                                             "begin 2,0", "end 2,0", "begin 3,0", "end 3,0",
                                             "begin 4,0", "end 4,0", "begin 5,0"};
  EXPECT_EQ(lines, expected);
  EXPECT_NEAR(u->position().x, tileCentre(5, 0).x, 1e-3f);
  EXPECT_NEAR(u->node().localPosition.x, tileCentre(5, 0).x - 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, ControlledUnitMovesToItsTargetAcrossTheZigzagRows) {
  addTile(s, 0, 0, "pass");
  addTile(s, 0, 1, "pass");  // the odd row sits half a tile to the right, 3 below
  ObjectRef u = addUnit(s, tileCentre(0, 0), "人類", &lines);
  Rigidbody& rb = *u->get<Rigidbody>();
  const glm::vec3 to = tileCentre(0, 1);
  for (int i = 0; i < 60; ++i) {
    const glm::vec3 p = rb.position();
    const glm::vec3 d = to - p;
    rb.MovePosition(p + (glm::length(d) > 0.07f ? glm::normalize(d) * 0.07f : d));
    steps(1);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"begin 0,0", "end 0,0", "begin 0,1"}));
  EXPECT_NEAR(u->position().x, to.x, 1e-3f);
  EXPECT_NEAR(u->position().z, to.z, 1e-3f);
}

TEST_F(PhysicsTest, AUnitCreatedInsideATriggerGetsItsBeginAtTheNextStep) {
  addTile(s, 3, 2, "pass");
  steps(1);
  ObjectRef u = addUnit(s, tileCentre(3, 2), "人類", &lines);
  EXPECT_TRUE(lines.empty());
  steps(1);
  EXPECT_EQ(lines, std::vector<std::string>{"begin 3,2"});
  steps(3);
  EXPECT_EQ(lines.size(), 1u) << "standing still is no new contact";

  // Put away and shown again: a fresh begin, like a new unit.
  u->SetActive(false);
  steps(1);
  u->SetActive(true);
  steps(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"begin 3,2", "begin 3,2"}));
}

// A unit heading right and a little up, from tile 0 into tile 1 of the given class.
struct BlockCase {
  const char* name;
  const char* tileClass;
  bool blocked;
};

class BlockTest : public PhysicsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTest, BlockedClassStopsWithOneBumpAndSlidesOtherClassesPass) {
  const BlockCase& c = GetParam();
  physics.layers().block("人類", "海");
  addTile(s, 0, 0, "pass");
  addTile(s, 1, 0, c.tileClass);
  ObjectRef u = addUnit(s, tileCentre(0, 0), "人類", &lines);
  u->get<Rigidbody>()->velocity = {4, 0, 0.5f};
  const float edge = tileCentre(1, 0).x - 2.0f;
  float maxX = -1e9f;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    maxX = std::max(maxX, u->position().x);
  }
  const float z = u->position().z - tileCentre(0, 0).z;
  if (c.blocked) {
    EXPECT_EQ(lines, (std::vector<std::string>{"begin 0,0", "bump 1,0"}));
    EXPECT_LE(maxX, edge - 0.5f + 1e-3f) << "the solid circle stays out of the tile";
    EXPECT_GT(z, 0.5f * 1.2f * 0.9f) << "it slides along the wall instead of sticking";
  } else {
    EXPECT_EQ(lines, (std::vector<std::string>{"begin 0,0", "end 0,0", "begin 1,0"}));
    EXPECT_GT(maxX, edge + 1.0f);
    EXPECT_NEAR(z, 0.5f * 1.2f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, BlockTest,
                         ::testing::Values(BlockCase{"Sea", "海", true},
                                           BlockCase{"Plain", "草原", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit driven into the hollow between two blocking tiles is pushed out of both in one step, in
// an order of the statics' own; whichever pushed last, both walls were touched.
TEST_F(PhysicsTest, ACornerOfTwoWallsReportsBoth) {
  physics.layers().block("人類", "海");
  physics.layers().block("人類", "密林");
  struct Corner {
    const char* what;
    glm::ivec2 from, a, b;
    const char *classA, *classB;
  } corners[] = {
      // the sea east of 8,16 and the desert south-east of it, as on the game's map
      {"east and south-east", {7, 15}, {8, 15}, {8, 16}, "海", "海"},
      {"jungle east and north-east", {4, 4}, {5, 4}, {4, 3}, "密林", "密林"},
      {"sea west, jungle south-west", {6, 7}, {5, 7}, {6, 8}, "海", "密林"},
  };
  for (const Corner& c : corners) {
    const glm::vec3 from = tileCentre(c.from.x, c.from.y);
    const glm::vec3 a = tileCentre(c.a.x, c.a.y), b = tileCentre(c.b.x, c.b.y);
    // Straight at the corner where the two walls meet, and a little to either side of it.
    const glm::vec3 at = (a + b) * 0.5f - from;
    for (float turn : {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f}) {
      Engine world;
      world.physics.layers().block("人類", "海");
      world.physics.layers().block("人類", "密林");
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          const glm::ivec2 cell = c.from + glm::ivec2(dc, dr);
          const char* cls = cell == c.a ? c.classA : cell == c.b ? c.classB : "草原";
          addTile(world.scene, cell.x, cell.y, cls);
        }
      std::vector<std::string> seen;
      ObjectRef u = addUnit(world.scene, from, "人類", &seen);
      const float cs = std::cos(turn), sn = std::sin(turn);
      const glm::vec3 dir =
          glm::normalize(glm::vec3(at.x * cs - at.z * sn, 0, at.x * sn + at.z * cs));
      u->get<Rigidbody>()->velocity = dir * 4.0f;
      for (int i = 0; i < 100; ++i) world.physics.step(kPhysicsStep);
      auto bumped = [&](glm::ivec2 cell) {
        const std::string line = "bump " + std::to_string(cell.x) + "," + std::to_string(cell.y);
        return std::count(seen.begin(), seen.end(), line);
      };
      EXPECT_EQ(bumped(c.a), 1) << c.what << ", turned " << turn;
      EXPECT_EQ(bumped(c.b), 1) << c.what << ", turned " << turn;
    }
  }
}

TEST_F(PhysicsTest, ATileThatChangesClassBlocksFromTheNextStep) {
  physics.layers().block("人類", "海");
  addTile(s, 0, 0, "pass");
  ObjectRef sea = addTile(s, 1, 0, "pass");
  ObjectRef u = addUnit(s, tileCentre(0, 0), "人類", &lines);
  steps(1);
  sea->setLayer("海");
  u->get<Rigidbody>()->velocity = {5, 0, 0};
  steps(60);
  EXPECT_LE(u->position().x, tileCentre(1, 0).x - 2.5f + 1e-3f);
  EXPECT_EQ(lines.back(), "bump 1,0");
}

TEST_F(PhysicsTest, ARestingBodyFeelsItsTileTurnBlockingAndBeingMoved) {
  physics.layers().block("人類", "海");
  ObjectRef home = addTile(s, 0, 0, "pass");
  addTile(s, 1, 0, "pass");
  addTile(s, 3, 0, "pass");
  ObjectRef u = addUnit(s, tileCentre(0, 0) + glm::vec3(1.0f, 0, 0), "人類", &lines);
  steps(30);  // standing still: at rest
  ASSERT_EQ(lines, (std::vector<std::string>{"begin 0,0"}));
  home->setLayer("海");  // the ground under it floods: pushed out onto the next tile
  steps(2);
  EXPECT_GT(u->position().x, tileCentre(0, 0).x + 1.7f);
  EXPECT_EQ(lines[1], "bump 0,0");
  steps(30);
  lines.clear();
  u->setPosition(tileCentre(3, 0));  // carried off by a rule while at rest
  steps(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"end 1,0", "begin 3,0"}));
}

// A unit stands still long enough to rest, then one thing it stands on or is made of changes:
// its next steps must see it. `expect` is a line that change must report.
struct WakeCase {
  const char* name;
  bool parented;  // the unit hangs under a folder object, as a prop would
  void (*change)(PhysicsTest&, ObjectRef unit, ObjectRef home, ObjectRef folder);
  const char* expect;
};

class WakeTest : public PhysicsTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ARestingBodySeesWhatChangedAroundIt) {
  const WakeCase& c = GetParam();
  physics.layers().block("人類", "海");
  physics.layers().block("鳥", "草原_低");
  ObjectRef home = addTile(s, 0, 0, "草原_低");
  addTile(s, 1, 0, "海");
  addTile(s, 3, 0, "草原_低");
  ObjectRef folder = s.create("Folder");
  // Near the sea's edge: the solid circle reaches to 0.3 short of it.
  ObjectRef u = addUnit(s, tileCentre(0, 0) + glm::vec3(1.2f, 0, 0), "人類", &lines);
  if (c.parented) u->setParent(folder, true);
  steps(30);
  ASSERT_EQ(lines, std::vector<std::string>{"begin 0,0"});
  c.change(*this, u, home, folder);
  steps(12);
  const std::vector<std::string> after(lines.begin() + 1, lines.end());
  EXPECT_NE(std::find(after.begin(), after.end(), c.expect), after.end())
      << "after the change: " << ::testing::PrintToString(after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WakeTest,
    ::testing::Values(
        WakeCase{"HomeTileTurnsBlocking", false,
                 [](PhysicsTest&, ObjectRef, ObjectRef home, ObjectRef) { home->setLayer("海"); },
                 "bump 0,0"},
        WakeCase{"MatrixBlocksHomeTile", false,
                 [](PhysicsTest& t, ObjectRef, ObjectRef, ObjectRef) {
                   t.physics.layers().block("人類", "草原_低");
                 },
                 "bump 0,0"},
        WakeCase{"OwnLayerChanges", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->layer = "鳥";  // units change class by assignment, not setLayer
                 },
                 "bump 0,0"},
        WakeCase{"GivenAVelocity", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->get<Rigidbody>()->velocity = {0, 0, 10};
                 },
                 "end 0,0"},
        WakeCase{"SentByMovePosition", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->get<Rigidbody>()->MovePosition(tileCentre(3, 0));
                 },
                 "begin 3,0"},
        WakeCase{"PlacedByARule", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->setPosition(tileCentre(3, 0));
                 },
                 "begin 3,0"},
        WakeCase{"PlacedUnderAFolder", true,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->setPosition(tileCentre(3, 0));
                 },
                 "begin 3,0"},
        WakeCase{"FolderMoved", true,
                 [](PhysicsTest&, ObjectRef, ObjectRef, ObjectRef folder) {
                   folder->node().localPosition = tileCentre(3, 0) - tileCentre(0, 0);
                 },
                 "begin 3,0"},
        WakeCase{"SolidRadiusGrows", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->get<Rigidbody>()->solidRadius = 1.0f;
                 },
                 "bump 1,0"},
        WakeCase{"TriggerRadiusGrows", false,
                 [](PhysicsTest&, ObjectRef u, ObjectRef, ObjectRef) {
                   u->get<Rigidbody>()->triggerRadius = 1.0f;
                 },
                 "begin 1,0"},
        WakeCase{"HomeTileHidden", false,
                 [](PhysicsTest&, ObjectRef, ObjectRef home, ObjectRef) { home->SetActive(false); },
                 "end 0,0"},
        WakeCase{"TileMovedUnderIt", false,
                 [](PhysicsTest& t, ObjectRef u, ObjectRef, ObjectRef) {
                   t.s.find("3,0")->setPosition(u->position());
                   t.physics.markStaticDirty();
                 },
                 "begin 3,0"},
        WakeCase{"PutAwayAndShownAgain", true,
                 [](PhysicsTest& t, ObjectRef, ObjectRef, ObjectRef folder) {
                   folder->SetActive(false);
                   t.steps(1);
                   t.lines.clear();
                   t.lines.push_back("begin 0,0");
                   folder->SetActive(true);
                 },
                 "begin 0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DestroyingInsideAContactHandlerIsSafe) {
  addTile(s, 0, 0, "pass");
  addTile(s, 5, 0, "pass");
  ObjectRef a = addUnit(s, tileCentre(0, 0), "人類", &lines);
  ObjectRef b = addUnit(s, tileCentre(5, 0), "人類", &lines);
  ObjectRef c = addUnit(s, tileCentre(5, 0), "人類", &lines);
  a->get<ContactLog>()->destroyTileOnBegin = true;
  b->get<ContactLog>()->destroySelfOnBegin = true;
  steps(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"begin 0,0", "begin 5,0", "begin 5,0"}));
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
  s.flushDestroyed();
  steps(2);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(physics.collidersAt({tileCentre(5, 0).x, tileCentre(5, 0).z}, true).size(), 1u);
  EXPECT_TRUE(physics.collidersAt({tileCentre(0, 0).x, tileCentre(0, 0).z}, true).empty());
}

TEST_F(PhysicsTest, ScaledTilesScaleTheirHexagons) {
  ObjectRef big = addTile(s, 0, 0, "海");
  big->node().localScale = {2, 1, 2};
  physics.layers().block("人類", "海");
  const glm::vec3 c = tileCentre(0, 0);
  EXPECT_EQ(physics.collidersAt({c.x + 3.5f, c.z}, false).size(), 1u);
  EXPECT_TRUE(physics.collidersAt({c.x + 4.5f, c.z}, false).empty());
  ObjectRef u = addUnit(s, {c.x + 6, 0, c.z}, "人類", &lines);
  u->get<Rigidbody>()->velocity = {-5, 0, 0};
  steps(30);
  EXPECT_NEAR(u->position().x, c.x + 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, StaticsAreGatheredAgainWhenTilesChange) {
  ObjectRef tile = addTile(s, 0, 0, "pass");
  ObjectRef u = addUnit(s, tileCentre(4, 0), "人類", &lines);
  steps(1);
  EXPECT_TRUE(lines.empty());
  tile->setPosition(tileCentre(4, 0));  // moved under the unit
  physics.markStaticDirty();
  steps(1);
  EXPECT_EQ(lines, std::vector<std::string>{"begin 0,0"});
  tile->SetActive(false);  // hidden: the unit has left it
  steps(1);
  EXPECT_EQ(lines, (std::vector<std::string>{"begin 0,0", "end 0,0"}));
  ObjectRef other = addTile(s, 4, 0, "pass");  // a new tile is noticed without being told
  steps(1);
  EXPECT_EQ(lines.back(), "begin 4,0");
  s.destroy(other);
  steps(1);
  EXPECT_EQ(lines.size(), 3u) << "a destroyed tile ends nothing: there is no object to report";
  EXPECT_TRUE(u->get<Rigidbody>());
}

}  // namespace
}  // namespace tavuli

namespace tavuli {
namespace {

// Keeps the set of triggers a body is in from its begin/end events, and turns back at walls.
class Tracker : public ComponentOf<Tracker> {
 public:
  Tracker() { hooks_ = kHookContacts; }
  std::vector<ObjectId> inside;
  int errors = 0;
  void ContactBegin(GameObject& o) override {
    if (std::find(inside.begin(), inside.end(), o.id()) != inside.end()) ++errors;
    inside.push_back(o.id());
  }
  void ContactEnd(GameObject& o) override {
    auto it = std::find(inside.begin(), inside.end(), o.id());
    if (it == inside.end())
      ++errors;
    else
      inside.erase(it);
  }
  void BumpBegin(GameObject&) override {
    Rigidbody* rb = gameObject().get<Rigidbody>();
    rb->velocity = -rb->velocity;
  }
};

// The shortcuts a step takes (neighbour lists, clearances) must give what testing every tile
// every step would give: the events add up to exactly the triggers under each unit.
TEST(PhysicsWanderTest, EventsMatchAFullCheckAtEveryStep) {
  Engine engine;
  Scene& s = engine.scene;
  engine.physics.layers().block("人類", "海");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      testing::addTile(
          s, c, r, (r == 0 || c == 0 || r == 7 || c == 7 || (r * 5 + c) % 9 == 0) ? "海" : "草原");
  Random rnd(3);
  std::vector<ObjectRef> units;
  for (int i = 0; i < 10; ++i) {
    int c, r;
    do {
      c = rnd.Range(1, 7);
      r = rnd.Range(1, 7);
    } while ((r * 5 + c) % 9 == 0);
    ObjectRef u = testing::addUnit(s, testing::tileCentre(c, r), "人類", nullptr);
    u->get<Rigidbody>()->triggerRadius = 0.0f;  // a point: the full check below is exact
    u->add<Tracker>();
    units.push_back(u);
  }
  for (int step = 0; step < 1500; ++step) {
    if (step % 60 == 0)
      for (ObjectRef& u : units) {
        const float a = rnd.value01() * 6.2831853f;
        u->get<Rigidbody>()->velocity = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 4.0f;
      }
    engine.physics.step(kPhysicsStep);
    for (ObjectRef& u : units) {
      const glm::vec3 p = u->position();
      std::vector<ObjectId> want;
      for (ObjectRef t : engine.physics.collidersAt({p.x, p.z}, true)) want.push_back(t.id());
      std::vector<ObjectId> got = u->get<Tracker>()->inside;
      auto byIndex = [](ObjectId a, ObjectId b) { return a.index < b.index; };
      std::sort(want.begin(), want.end(), byIndex);
      std::sort(got.begin(), got.end(), byIndex);
      ASSERT_EQ(got, want) << "step " << step;
      for (ObjectRef t : engine.physics.collidersAt({p.x, p.z}, false))
        ASSERT_NE(t->layer, "海") << "step " << step << ": a unit stands inside a blocked tile";
    }
  }
  for (ObjectRef& u : units) EXPECT_EQ(u->get<Tracker>()->errors, 0);
}

}  // namespace
}  // namespace tavuli
