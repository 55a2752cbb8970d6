// The looks that come from a prop's tile and from a unit's state: shape variants by code and
// stage, ice that varies by tile, props that grow in, grade dress, the turn to the camera and
// the cloud's puffs.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "game/looks/prop_looks.h"
#include "game/looks/unit_looks.h"
#include "support/world_fixture.h"

namespace tavuli {
namespace {

using test::GameWorld;

constexpr double kFrame = 1.0 / 60.0;

// Cold land and glacier side by side, the stages given by the save.
struct ColdWorld {
  std::unique_ptr<GameWorld> w;
  ColdWorld() {
    w = std::make_unique<GameWorld>(
        std::map<std::string, PrefValue>{},
        std::map<std::string, std::string>{
            {"MapRemake - 1",
             test::mapTable("20",
                            {{{4, 5}, "60"}, {{5, 5}, "71"}, {{6, 5}, "71"}, {{7, 5}, "60"}})}});
    w->start();
    Hex& passable = *w->tile(6, 5);
    passable.int段階 = 1;
    passable.Setビジュアル();
    w->engine.frame(kFrame);
  }
  GameObject& prop(int column, int row) const {
    return *w->tile(column, row)->SlotTransform追加OBJ;
  }
};

std::vector<std::string> shownVariants(const GameObject& prop) {
  std::vector<std::string> out;
  for (const ObjectRef& c : prop.children())
    if (c->name.rfind("@", 0) == 0 && c->activeSelf()) out.push_back(c->name);
  return out;
}

TEST(PropLooks, EachColdTerrainShowsItsOwnShape) {
  ColdWorld cold;
  struct Case {
    int column;
    const char* shown;
  } cases[] = {{4, "@60-0"}, {5, "@71-0"}, {6, "@71-1"}};
  for (const Case& c : cases) {
    const GameObject& prop = cold.prop(c.column, 5);
    EXPECT_EQ(prop.name.rfind("Obj_極寒", 0), 0u) << prop.name;
    EXPECT_EQ(shownVariants(prop), std::vector<std::string>{c.shown}) << "column " << c.column;
  }
  // A stage change re-dresses the tile: the wall, once passable, shows the floes.
  Hex& wall = *cold.w->tile(5, 5);
  wall.int段階 = 1;
  wall.Setビジュアル();
  cold.w->engine.frame(kFrame);
  EXPECT_EQ(shownVariants(cold.prop(5, 5)), std::vector<std::string>{"@71-1"});
}

TEST(PropLooks, IceVariesFromTileToTileAndTheSameOnEveryRun) {
  auto block = [](const ColdWorld& w, int column) {
    ObjectRef b = w.prop(column, 5).findChild("@60-0/VaryBlockA");
    EXPECT_TRUE(b);
    return b ? b->node() : Node{};
  };
  ColdWorld first, second;
  const Node a = block(first, 4), b = block(first, 7), again = block(second, 4);
  EXPECT_GT(glm::length(a.localScale - b.localScale) +
                std::abs(glm::dot(a.localRotation, b.localRotation) - 1.0f),
            0.01f)
      << "two tiles show the same block";
  EXPECT_EQ(a.localScale, again.localScale);
  EXPECT_EQ(a.localRotation, again.localRotation);
  EXPECT_EQ(a.localPosition, again.localPosition);
  // stretched from the ground: the block's foot stays on the tile
  const Node& shipped = first.w->map->Obj_極寒->findChild("@60-0/VaryBlockA")->node();
  EXPECT_NEAR(a.localPosition.y / a.localScale.y, shipped.localPosition.y / shipped.localScale.y,
              1e-4f);
}

// A field of extreme cold: how many of the optional pieces stand, and which way the cluster
// faces, change from tile to tile, and are the same on every run.
TEST(PropLooks, AFieldOfIceVariesInCountAndTurnAndTheSameOnEveryRun) {
  struct Field {
    std::unique_ptr<GameWorld> w;
    Field() {
      std::vector<std::pair<grid::Cell, std::string>> cold;
      for (int c = 2; c <= 13; ++c) cold.push_back({{c, 5}, "60"});
      w = std::make_unique<GameWorld>(
          std::map<std::string, PrefValue>{},
          std::map<std::string, std::string>{{"MapRemake - 1", test::mapTable("20", cold)}});
      w->start();
      w->engine.frame(kFrame);
    }
    // Per tile: the optional pieces standing, and the cluster's turn in sixths.
    std::vector<std::pair<int, int>> looks() const {
      std::vector<std::pair<int, int>> out;
      for (int c = 2; c <= 13; ++c) {
        ObjectRef cluster = w->tile(c, 5)->SlotTransform追加OBJ->findChild("@60-0");
        EXPECT_TRUE(cluster);
        if (!cluster) continue;
        int standing = 0;
        for (const ObjectRef& part : cluster->children())
          if (part->name.rfind("Some", 0) == 0 && part->activeSelf()) ++standing;
        const float turn = glm::angle(cluster->node().localRotation);
        out.push_back({standing, int(std::lround(turn / (3.14159265f / 3.0f)))});
      }
      return out;
    }
  };
  Field first, second;
  const auto a = first.looks(), b = second.looks();
  ASSERT_EQ(a.size(), 12u);
  EXPECT_EQ(a, b);
  std::set<int> counts, turns;
  for (const auto& [count, turn] : a) {
    counts.insert(count);
    turns.insert(turn);
  }
  EXPECT_GE(counts.size(), 3u) << "the fields' tiles show " << counts.size() << " counts";
  EXPECT_GE(turns.size(), 3u) << "the fields' tiles face " << turns.size() << " ways";
}

TEST(PropLooks, APropMadeDuringPlayGrowsInAndARestoredOneIsWholeAtOnce) {
  ColdWorld cold;
  const glm::vec3 full = cold.w->map->Obj_極寒->node().localScale;
  EXPECT_EQ(cold.prop(4, 5).node().localScale, full);  // built with the map

  Hex& tile = *cold.w->tile(4, 5);
  tile.int段階 = 2;  // cold land with grass
  tile.Setビジュアル();
  GameObject& grass = *tile.SlotTransform追加OBJ;
  const glm::vec3 grown = cold.w->map->Obj_草->node().localScale;
  EXPECT_LT(grass.node().localScale.x, grown.x * 0.1f);
  for (int i = 0; i < 6; ++i) cold.w->engine.frame(kFrame);
  const float midway = grass.node().localScale.x;
  EXPECT_GT(midway, grown.x * 0.1f);
  EXPECT_LT(midway, grown.x);
  for (int i = 0; i < int(PropLooks::kGrowSeconds / kFrame) + 2; ++i) cold.w->engine.frame(kFrame);
  EXPECT_EQ(grass.node().localScale, grown);
}

// A world with units of every kind standing about, drawn.
struct UnitsWorld {
  GameWorld w{{}, {{"MapRemake - 1", test::mapTable("20")}}};
  UnitsWorld() { w.start(); }
  Unit& place(const char* kind, int column, int row) {
    return *w.map->Unit配置(kind, Ref<Hex>(w.tile(column, row)));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.engine.frame(kFrame);
  }
};

std::vector<int> shownGrades(const GameObject& o) {
  std::vector<int> out;
  for (const ObjectRef& c : o.children()) {
    if (c->name.rfind("Grade", 0) == 0 && c->activeSelf()) out.push_back(c->name[5] - '0');
    for (int g : shownGrades(*c)) out.push_back(g);
  }
  return out;
}

TEST(UnitLooks, AHumanWearsTheDressOfItsGradeOnly) {
  UnitsWorld u;
  Unit& human = u.place("人類", 5, 5);
  const std::vector<std::vector<int>> expected = {{}, {1}, {2, 2}, {3, 3}};
  for (int grade : {0, 1, 2, 3, 1}) {
    human.int外見 = grade;
    human.Setビジュアル();
    u.frames(1);
    EXPECT_EQ(shownGrades(*human.ThisObjTransform), expected[size_t(grade)]) << "grade " << grade;
  }
}

TEST(UnitLooks, IdleUnitsLookAtTheCameraNowAndThenEachAtItsOwnTime) {
  // Over a period a unit looks for a while and then looks away again.
  const ObjectId one{7, 1}, other{8, 1};
  int looking = 0, apart = 0;
  const int samples = 900;
  for (int i = 0; i < samples; ++i) {
    const double t = UnitLooks::kTurnEvery * i / samples;
    const float w = UnitLooks::turnWanted(t, one);
    EXPECT_GE(w, 0.0f);
    EXPECT_LE(w, 1.0f);
    looking += w > 0.99f;
    apart += std::abs(w - UnitLooks::turnWanted(t, other)) > 0.5f;
  }
  EXPECT_GT(looking, samples / 6);
  EXPECT_LT(looking, samples / 2);
  EXPECT_GT(apart, samples / 10);

  UnitsWorld u;
  Unit& h = u.place("草食動物", 5, 5);
  GameObject& camera = *u.w.camera->TransformCamera;
  GameObject& body = *h.ThisObjTransform;
  auto facingCamera = [&] {
    glm::vec3 to = camera.position() - body.position(), facing = body.forward();
    to.y = facing.y = 0.0f;
    return glm::dot(glm::normalize(facing), glm::normalize(to));
  };
  // The unit turned with its back to the camera.
  glm::vec3 away = h.gameObject().position() - camera.position();
  away.y = 0.0f;
  h.gameObject().LookAt(h.gameObject().position() + away);
  const ObjectId id = h.gameObject().id();
  auto drawUntil = [&](auto done) {
    for (int i = 0; i < 60 * 20 && !done(); ++i) u.frames(1);
  };
  drawUntil([&] { return UnitLooks::turnWanted(u.w.engine.clock.now(), id) == 0.0f; });
  u.frames(30);
  EXPECT_LT(facingCamera(), -0.95f);
  drawUntil([&] { return UnitLooks::turnWanted(u.w.engine.clock.now(), id) >= 1.0f; });
  u.frames(40);
  EXPECT_GT(facingCamera(), 0.95f);
  drawUntil([&] { return UnitLooks::turnWanted(u.w.engine.clock.now(), id) == 0.0f; });
  u.frames(60);
  EXPECT_LT(facingCamera(), -0.95f);
}

TEST(UnitLooks, UnitsOnOnePlaceAreDrawnApartAndTogetherAgainWhenAlone) {
  UnitsWorld u;
  Unit& human = u.place("人類", 5, 5);
  Unit& herbivore = u.place("草食動物", 5, 5);
  auto drawnAside = [](const Unit& unit) {
    const glm::vec3 d = unit.ThisObjTransform->position() - unit.gameObject().position();
    return glm::vec2(d.x, d.z);
  };
  u.frames(120);
  const glm::vec2 a = drawnAside(human), b = drawnAside(herbivore);
  EXPECT_GT(glm::length(a - b), 0.8f) << "the two are drawn at one place";
  EXPECT_LT(glm::dot(a, b), 0.0f) << "both stepped to one side";
  // Alone again, the human is drawn where it stands, and the parts it carries with it.
  ObjectRef gone = herbivore.gameObject().ref();
  u.w.engine.scene.destroy(gone);
  u.frames(180);
  EXPECT_LT(glm::length(drawnAside(human)), 1e-3f);
  EXPECT_LT(glm::distance(human.IK木材右手->node().localPosition,
                          u.w.map->Unit人類->IK木材右手->node().localPosition),
            1e-3f);
}

// Each unit's width is measured once a frame for all its neighbours: a body that grows between
// frames pushes the two further apart, in both of their frames.
TEST(UnitLooks, AUnitThatGrowsIsDrawnFurtherFromTheOneBesideIt) {
  UnitsWorld u;
  Unit& human = u.place("人類", 5, 5);
  Unit& herbivore = u.place("草食動物", 5, 5);
  auto apart = [&] {
    const glm::vec3 d = human.ThisObjTransform->position() - herbivore.ThisObjTransform->position();
    return glm::length(glm::vec2(d.x, d.z));
  };
  u.frames(120);
  const float before = apart();
  const float humanAside = glm::length(human.gameObject().get<UnitLooks>()->shift());
  herbivore.gameObject().node().localScale *= 2.0f;
  u.frames(120);
  EXPECT_GT(apart(), before + 0.3f) << "the grown body is still measured at its old width";
  EXPECT_GT(glm::length(human.gameObject().get<UnitLooks>()->shift()), humanAside + 0.15f)
      << "the human steps aside only as far as for the body before it grew";
}

TEST(UnitLooks, TheCloudsPuffsShowOnlyWithItsBody) {
  UnitsWorld u;
  Unit& cloud = u.place("天候", 5, 5);
  auto puffsShown = [&] {
    int n = 0;
    for (const ObjectRef& c : cloud.ThisObjTransform->children())
      if (c->name.rfind("Puff", 0) == 0) n += c->get<MeshRenderer>()->enabled;
    return n;
  };
  struct Case {
    int state;
    bool body;
  } cases[] = {{0, true}, {3, false}, {1, true}, {4, false}, {0, true}};
  for (const Case& c : cases) {
    cloud.int一時変化 = c.state;
    cloud.Setビジュアル();
    u.frames(1);
    EXPECT_EQ(cloud.ThisRenderer->enabled, c.body);
    EXPECT_EQ(puffsShown(), c.body ? 4 : 0) << "state " << c.state;
  }
}

}  // namespace
}  // namespace tavuli
