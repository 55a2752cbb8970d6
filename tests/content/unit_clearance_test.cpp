// Where units are drawn among the props and each other: never inside a prop's body on their
// tile, big bodies sharing a tile kept off the units on the tiles beside it, and units that
// appear during play growing in.
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/looks/unit_looks.h"
#include "support/world_fixture.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli {
namespace {

using test::GameWorld;

constexpr double kFrame = 1.0 / 60.0;

// A footprint on the ground: the circle round a drawn part, as wide as its widest side.
struct Footprint {
  std::string part;
  glm::vec2 centre;
  float radius;
};

glm::vec3 scaleOf(const GameObject& o) {
  glm::vec3 s = o.node().localScale;
  for (const GameObject* up = o.scene().resolve(o.node().parent); up;
       up = up->scene().resolve(up->node().parent))
    s *= up->node().localScale;
  return s;
}

// The drawn parts under `o` standing higher than `knee` over `ground` (-1e9: every part).
void footprints(const GameObject& o, float ground, float knee, ObjectId skip,
                std::vector<Footprint>& out) {
  if (!o.activeSelf() || o.id() == skip || (knee > 0.0f && UnitLooks::walkedThrough(o.name)))
    return;
  if (const MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled && r->mesh) {
    const glm::vec3 half = glm::abs(r->mesh->size * scaleOf(o)) * 0.5f;
    const glm::vec3 p = o.position();
    if (p.y + half.y - ground > knee && std::max(half.x, half.z) > 0.06f)
      out.push_back({o.name, {p.x, p.z}, std::max(half.x, half.z)});
  }
  o.forEachChild([&](const GameObject& c) { footprints(c, ground, knee, skip, out); });
}

std::vector<Footprint> unitFootprint(const Unit& u) {
  std::vector<Footprint> out;
  footprints(u.gameObject(), -1e9f, 0.0f, u.SlotSign一時所有物.id(), out);
  return out;
}

// The first pair of footprints that overlap, as words; empty when they keep apart.
std::string overlap(const std::vector<Footprint>& a, const std::vector<Footprint>& b) {
  for (const Footprint& x : a)
    for (const Footprint& y : b) {
      const float apart = glm::distance(x.centre, y.centre);
      if (apart < x.radius + y.radius) {
        std::ostringstream s;
        s << x.part << " and " << y.part << " overlap by " << x.radius + y.radius - apart;
        return s.str();
      }
    }
  return "";
}

struct Crowd {
  std::unique_ptr<GameWorld> w;
  explicit Crowd(const std::string& map) {
    w = std::make_unique<GameWorld>(std::map<std::string, PrefValue>{},
                                    std::map<std::string, std::string>{{"MapRemake - 1", map}});
    w->start();
  }
  Hex& tile(int column, int row) { return *w->tile(column, row); }
  Unit& place(const char* kind, int column, int row) {
    Unit* u = w->map->Unit配置(kind, Ref<Hex>(w->tile(column, row))).get();
    EXPECT_TRUE(u) << kind;
    return *u;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->engine.frame(kFrame);
  }
};

// Every kind of unit, alone and two at once, on each tile whose prop a unit can stand by: no
// part of its body stands in a part of the prop's body (stones, logs, flame, walls, trunks; the
// grass, grain and bushes it walks through are none), and it is drawn near its place.
TEST(UnitClearance, NoUnitIsDrawnInsideThePropOnItsTile) {
  struct Prop {
    const char* code;
    int stage;
  } props[] = {{"20", 3}, {"21", 5}, {"21", 6}, {"20", 2}, {"21", 1},
               {"30", 1}, {"21", 2}, {"91", 0}, {"91", 1}, {"92", 0}};
  const std::vector<std::vector<const char*>> crowds = {
      {vocab::kKind人類},
      {vocab::kKind草食動物},
      {vocab::kKind肉食動物},
      {vocab::kKindマンモス},
      {vocab::kPlaceマンモス1},
      {vocab::kPlaceマンモス2},
      {vocab::kKind人類, vocab::kKindマンモス},
      {vocab::kPlaceマンモス2, vocab::kPlaceマンモス1},
  };
  std::vector<std::pair<grid::Cell, std::string>> cells;
  for (size_t i = 0; i < std::size(props); ++i)
    cells.push_back({{int(1 + 2 * i), 6}, props[i].code});
  std::set<std::string> kinds;
  for (const auto& crowd : crowds) {
    Crowd c(test::mapTable("20", cells));
    for (size_t i = 0; i < std::size(props); ++i) {
      Hex& h = c.tile(int(1 + 2 * i), 6);
      h.int段階 = props[i].stage;
      h.Setビジュアル();
    }
    std::vector<std::pair<size_t, Unit*>> placed;
    for (size_t i = 0; i < std::size(props); ++i)
      for (const char* kind : crowd) placed.push_back({i, &c.place(kind, int(1 + 2 * i), 6)});
    c.frames(240);
    for (const auto& [i, unit] : placed) {
      // Units live meanwhile and may have walked on: the prop of the tile each stands on now.
      const glm::vec3 at = unit->gameObject().position();
      const auto cell = grid::cellAt(at);
      ASSERT_TRUE(cell);
      const Hex& h = c.tile(cell->column, cell->row);
      const glm::vec3 drawn = unit->ThisObjTransform->position();
      // Two big bodies share a tile's width between them, but neither is drawn as far as the
      // place of a unit on the next tile.
      EXPECT_LT(glm::distance(glm::vec2(drawn.x, drawn.z), glm::vec2(at.x, at.z)),
                grid::kColumnStep)
          << unit->gameObject().name << " is drawn on the next tile";
      if (!h.SlotTransform追加OBJ) continue;
      const GameObject& prop = *h.SlotTransform追加OBJ;
      std::vector<Footprint> body;
      footprints(prop, h.gameObject().position().y, UnitLooks::kPropKnee, {}, body);
      if (body.empty()) continue;  // grass and grain, walked through
      kinds.insert(prop.name);
      EXPECT_EQ(overlap(unitFootprint(*unit), body), "")
          << unit->gameObject().name << " on " << prop.name << " (" << props[i].code << "-"
          << props[i].stage << ")";
    }
  }
  // The fire, both huts and the trees are among the props checked.
  for (const char* name :
       {"Obj_焚き火(Clone)", "Obj_屋根(Clone)", "Obj_屋根マンモス(Clone)", "Obj_樹木(Clone)"})
    EXPECT_TRUE(kinds.count(name)) << name;
}

// The sacred and the big mammoth share a tile between a herbivore and a mammoth on the tiles
// either side, and more units on the tiles behind and in front: every two units' bodies keep
// apart.
TEST(UnitClearance, BigUnitsOnOneTileKeepOffTheirNeighboursUnits) {
  Crowd c(test::mapTable("20"));
  std::vector<Unit*> units = {
      &c.place(vocab::kPlaceマンモス2, 12, 8), &c.place(vocab::kPlaceマンモス1, 12, 8),
      &c.place(vocab::kKind草食動物, 11, 8),   &c.place(vocab::kKindマンモス, 13, 8),
      &c.place(vocab::kKind人類, 12, 9),       &c.place(vocab::kKind肉食動物, 13, 7),
      &c.place(vocab::kKind人類, 12, 7),       &c.place(vocab::kKind草食動物, 11, 9),
  };
  c.frames(300);
  for (size_t i = 0; i < units.size(); ++i)
    for (size_t j = i + 1; j < units.size(); ++j)
      EXPECT_EQ(overlap(unitFootprint(*units[i]), unitFootprint(*units[j])), "")
          << "units " << i << " and " << j;
  // The two on one tile are drawn one behind the other too, not only side by side.
  const glm::vec3 a = units[0]->ThisObjTransform->position(),
                  b = units[1]->ThisObjTransform->position();
  const glm::vec3 forward = c.w->camera->TransformCamera->forward();
  EXPECT_GT(std::abs(glm::dot(glm::vec2(a.x - b.x, a.z - b.z),
                              glm::normalize(glm::vec2(forward.x, forward.z)))),
            0.3f);
}

// A unit or a cloud that comes during play is drawn small at first and at its full size once it
// has grown; the units the world starts with stand whole from the first frame.
TEST(UnitClearance, UnitsThatComeDuringPlayGrowIn) {
  Crowd c(test::mapTable("20"));
  const Unit* first = c.w->manager->slotUnitList草食動物.front().get();
  ASSERT_TRUE(first);
  EXPECT_EQ(scaleOf(*first->ThisObjTransform), scaleOf(*c.w->map->Unit草食動物->ThisObjTransform));
  for (const char* kind : {vocab::kKind人類, vocab::kKind天候, vocab::kPlaceマンモス2}) {
    Unit& u = c.place(kind, 6, 6);
    const GameObject& body = *u.ThisObjTransform;
    auto height = [&] { return body.position().y - u.gameObject().position().y; };
    c.frames(1);
    const float early = scaleOf(body).x, earlyHeight = height();
    c.frames(6);
    EXPECT_GT(scaleOf(body).x, early) << kind;
    c.frames(int(UnitLooks::kGrowSeconds / kFrame) + 2);
    const float full = scaleOf(body).x;
    EXPECT_GT(full, 0.3f) << kind;
    EXPECT_LT(early, full * 0.4f) << kind;
    EXPECT_LT(earlyHeight, height() * 0.4f + 0.01f) << kind << " grows in the air";
    EXPECT_EQ(u.gameObject().get<UnitLooks>()->grown(), 1.0f) << kind;
    c.frames(30);
    EXPECT_EQ(scaleOf(body).x, full) << kind << " keeps growing";
    c.w->engine.scene.destroy(u.gameObject().ref());
    c.frames(1);
  }
  // Whole at the size its kind has: the human as its template, the sacred mammoth as its grade.
  Unit& human = c.place(vocab::kKind人類, 7, 7);
  c.frames(60);
  EXPECT_EQ(scaleOf(*human.ThisObjTransform), scaleOf(*c.w->map->Unit人類->ThisObjTransform));
}

}  // namespace
}  // namespace tavuli
