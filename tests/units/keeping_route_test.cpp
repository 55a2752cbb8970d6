// A tapped route keeps what the unit carries: it goes round tiles whose contact rule would change
// the walking unit's carried state or hand control to another unit, the tapped tile excepted, and
// takes the shortest route only where there is no such way round. Scripts keep the shortest.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "unit_world.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/tile_walk.h"

namespace tavuli::test {
namespace {

// One character per tile, rows from the top (odd rows sit half a tile to the right):
//   ~ sea   . bare land   g grass   G green land   # jungle (impassable)
struct Ground {
  char key;
  const char* code;
  int stage;
  const char* cls;
};
constexpr Ground kGround[] = {
    {'~', "10", 0, "海"},   {'.', "20", 0, "pass"},       {'g', "20", 1, "緑地"},
    {'G', "21", 0, "緑地"}, {'#', "40", 0, "Impassable"},
};

struct BasedUnit {
  const char* placement;
  const char* tile;
};

enum class Expect {
  Round,     // a way round: none of `avoid` on it but the tapped tile, `length` tiles long
  Shortest,  // no way round, or nothing to lose: exactly the shortest route
};

struct RouteCase {
  const char* name;
  std::vector<const char*> patch;
  const char* placement;  // the walking, controlled unit
  int state;              // what it carries
  const char* from;
  const char* to;
  std::vector<BasedUnit> based;
  Expect expect;
  std::vector<std::string> avoid;
  size_t length;
};

struct RouteWorld : UnitWorld {
  explicit RouteWorld(const std::vector<const char*>& patch) {
    for (size_t r = 0; r < patch.size(); ++r)
      for (size_t c = 0; patch[r][c]; ++c)
        for (const Ground& g : kGround)
          if (g.key == patch[r][c]) tile(int(c), int(r), g.code, g.cls, g.stage);
  }
  Ref<Hex> at(const std::string& name) { return walk::TileNamed(manager->SlotHexList, name); }

  // A unit based on `on`, as one not under control takes its base: by its first contact.
  Ref<Unit> based(const std::string& placement, Ref<Hex> on) {
    Ref<Unit> u = place(placement, on);
    u->ContactBegin(*on.object()->findChild("ColHexTile"));
    return u;
  }
  // The controlled unit on `on`, carrying `state`, having entered the tile it stands on.
  Ref<Unit> walker(const std::string& placement, Ref<Hex> on, int state) {
    Ref<Unit> u = place(placement, on);
    u->int一時変化 = state;
    u->Setビジュアル();
    u->SlotHexEnter = on;
    control(u);
    return u;
  }

  static std::vector<std::string> names(const std::vector<Ref<Hex>>& route) {
    std::vector<std::string> out;
    for (const Ref<Hex>& h : route) out.push_back(h->gameObject().name);
    return out;
  }
  std::vector<std::string> plan(Unit& u, const std::string& to, walk::Route how) {
    TileRoutes& routes = map->routes;
    if (!routes.builtFor(manager->SlotHexList)) routes.build(manager->SlotHexList);
    std::vector<Ref<Hex>> route;
    walk::Plan(u, routes, engine.physics.layers(), at(to), how, route);
    return names(route);
  }

  // Runs the walk frame by frame, as the player's control does; gives the final status and writes
  // down every tile the unit entered.
  walk::TileWalk::Status drive(walk::TileWalk& w, Unit& u, std::vector<std::string>& entered) {
    auto status = walk::TileWalk::Status::Walking;
    for (int frame = 0; frame < 60 * 30 && status == walk::TileWalk::Status::Walking; ++frame) {
      status =
          w.update(*manager, engine.physics.layers(), engine.clock.now(), engine.input.joystick);
      engine.frame(1.0 / 60);
      const Hex* now = u.SlotHexEnter.get();
      if (now && (entered.empty() || entered.back() != now->gameObject().name))
        entered.push_back(now->gameObject().name);
    }
    return status;
  }
};

bool contains(const std::vector<std::string>& route, const std::string& name) {
  return std::find(route.begin(), route.end(), name) != route.end();
}

TEST(KeepingRoute, GoesRoundWhatWouldTakeTheLoadOrControl) {
  const std::vector<RouteCase> cases = {
      {"a rain cloud goes round the bare land that would take its rain, over the sea",
       {"~~~~", "~.g~", "...."},
       "天候",
       vocab::kWeather雨,
       "1,2",
       "3,2",
       {},
       Expect::Round,
       {"2,2", "1,3", "2,3", "3,3"},
       4},
      {"a rain cloud with bare land all round takes the shortest way",
       {"....", "~.g.", "...."},
       "天候",
       vocab::kWeather雨,
       "1,2",
       "3,2",
       {},
       Expect::Shortest,
       {},
       0},
      {"a plain cloud keeps off the sea that would charge it with rain",
       {"gggg", "g~gg", "...."},
       "天候",
       vocab::kWeather雲,
       "1,2",
       "3,2",
       {},
       Expect::Round,
       {"2,2"},
       4},
      {"a herbivore goes round a tile another unit is based on",
       {"GGG", "GGG", "###"},
       "草食動物",
       0,
       "1,2",
       "3,2",
       {{"マンモス", "2,2"}},
       Expect::Round,
       {"2,2"},
       4},
      {"the tapped tile may be one with a based unit: the player asked for it",
       {"GGG", "GGG", "###"},
       "草食動物",
       0,
       "1,2",
       "2,2",
       {{"マンモス", "2,2"}},
       Expect::Round,
       {},
       2},
      {"a herbivore with a seed goes round bare land, where it would sow it",
       {"ggg", "g.g", "..."},
       "草食動物",
       vocab::kHerbivore種,
       "1,2",
       "3,2",
       {},
       Expect::Round,
       {"2,2", "1,3", "2,3", "3,3"},
       4},
      {"a herbivore without a seed has nothing to lose on bare land",
       {"ggg", "g.g", "..."},
       "草食動物",
       0,
       "1,2",
       "3,2",
       {},
       Expect::Shortest,
       {},
       0},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    RouteWorld w(c.patch);
    for (const BasedUnit& b : c.based) ASSERT_TRUE(w.based(b.placement, w.at(b.tile)));
    Ref<Unit> u = w.walker(c.placement, w.at(c.from), c.state);
    ASSERT_TRUE(u && w.at(c.to));
    w.startGame();

    const auto shortest = w.plan(*u, c.to, walk::Route::Shortest);
    const auto keeping = w.plan(*u, c.to, walk::Route::Keeping);
    EXPECT_EQ(shortest,
              RouteWorld::names(walk::FindPath(w.manager->SlotHexList, w.engine.physics.layers(),
                                               u->gameObject().layer, w.at(c.from), w.at(c.to))))
        << "a script's route stays the shortest";
    ASSERT_FALSE(keeping.empty());
    EXPECT_EQ(keeping.front(), c.from);
    EXPECT_EQ(keeping.back(), c.to);
    if (c.expect == Expect::Shortest) {
      EXPECT_EQ(keeping, shortest);
      continue;
    }
    EXPECT_EQ(keeping.size(), c.length) << ::testing::PrintToString(keeping);
    for (size_t i = 0; i + 1 < keeping.size(); ++i)
      EXPECT_FALSE(contains(c.avoid, keeping[i])) << "passes " << keeping[i];
  }
}

// The rain cloud sent from the sea onto grass past bare land, walked for real: on the keeping
// route it arrives with its rain and the grass grows trees; on the shortest one the bare tile on
// the way takes the rain and the grass stays grass.
TEST(KeepingRoute, ARainCloudArrivesWithItsRain) {
  for (const walk::Route how : {walk::Route::Keeping, walk::Route::Shortest}) {
    const bool keeping = how == walk::Route::Keeping;
    SCOPED_TRACE(keeping ? "keeping" : "shortest");
    RouteWorld w({"~~~~", "~.g~", "...."});
    Ref<Unit> cloud = w.walker("天候", w.at("1,2"), vocab::kWeather雨);
    w.startGame();
    walk::TileWalk walker({"3,2"}, how);
    std::vector<std::string> entered;
    ASSERT_EQ(w.drive(walker, *cloud, entered), walk::TileWalk::Status::Done) << walker.error();
    EXPECT_EQ(contains(entered, "2,2"), !keeping) << ::testing::PrintToString(entered);
    EXPECT_EQ(w.at("3,2")->int段階, keeping ? 2 : 1) << "the rain grows trees on the grass";
    EXPECT_EQ(cloud->int一時変化, vocab::kWeather雲);
  }
}

// A unit takes its base on the keeping route once the walk has set out: the walk goes round it,
// and control stays with the walker all the way.
TEST(KeepingRoute, PlansAgainWhenATileAheadWouldNoLongerKeep) {
  RouteWorld w({"GGGG", "GGGG", "####"});
  Ref<Unit> u = w.walker("草食動物", w.at("1,2"), 0);
  w.startGame();
  walk::TileWalk walker({"4,2"}, walk::Route::Keeping);
  EXPECT_EQ(walker.update(*w.manager, w.engine.physics.layers(), w.engine.clock.now(),
                          w.engine.input.joystick),
            walk::TileWalk::Status::Walking);
  ASSERT_TRUE(w.based("マンモス", w.at("3,2")));  // on the straight way along the row
  std::vector<std::string> entered;
  ASSERT_EQ(w.drive(walker, *u, entered), walk::TileWalk::Status::Done) << walker.error();
  EXPECT_FALSE(contains(entered, "3,2")) << ::testing::PrintToString(entered);
  EXPECT_EQ(w.manager->slotUnit選択, u);
}

}  // namespace
}  // namespace tavuli::test
