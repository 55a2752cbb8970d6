// What is shown over one tile never covers itself: the tile's name and pin, the base sign of the
// unit based there, the carried signs of the units standing on it and the bodies of those units,
// measured as drawn on the screen at the window shapes the game is played in; the carried sign
// is never inside the body of the unit that carries it. Only the drawing moves the units apart:
// each still stands at the tile's standing point.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"
#include "game/ui/game_outside.h"
#include "support/world_fixture.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli {
namespace {

using draw::DrawLists;
using draw::GlyphAtlas;
using draw::SceneGatherer;

struct Rect {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  bool empty() const { return lo.x > hi.x; }
  void add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool overlaps(const Rect& o) const {
    return !empty() && !o.empty() && lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y &&
           o.lo.y < hi.y;
  }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.lo.x << "," << r.lo.y << ")-(" << r.hi.x << "," << r.hi.y << ")";
}

glm::vec2 onScreen(const DrawLists& l, const glm::vec3& p) {
  const glm::vec4 c = l.camera.projection * l.camera.view * glm::vec4(p, 1.0f);
  return (glm::vec2(c) / c.w * 0.5f + 0.5f) * l.viewport;
}

// The screen rectangle of what `part` adds to the drawing: the scene is drawn with it and
// without it, and the camera-facing quads or the shapes it brings are measured.
Rect drawnRect(SceneGatherer& g, Engine& e, glm::vec2 viewport, GameObject& part, bool shapes) {
  DrawLists with, without;
  g.gather(e, viewport, 0, 0, draw::Overlay{}, with);
  part.SetActive(false);
  g.gather(e, viewport, 0, 0, draw::Overlay{}, without);
  part.SetActive(true);
  Rect r;
  if (!shapes) {
    // The part's quads are the run by which the two lists differ, in either list of quads.
    for (auto list : {&DrawLists::world, &DrawLists::signs}) {
      const auto &a = with.*list, &b = without.*list;
      size_t first = 0;
      while (first < b.size() && a[first].position == b[first].position) ++first;
      for (size_t i = first; i < first + (a.size() - b.size()); ++i)
        r.add(onScreen(with, a[i].position));
    }
    return r;
  }
  // The part's shapes: instances the drawing without it does not have, by their corners.
  for (size_t k = 0; k < with.opaque.size(); ++k) {
    static const std::vector<draw::Instance> kNone;
    const auto& before = k < without.opaque.size() ? without.opaque[k] : kNone;
    for (const auto& in : with.opaque[k]) {
      if (std::any_of(before.begin(), before.end(),
                      [&](const draw::Instance& o) { return o.model == in.model; }))
        continue;
      for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                               (c & 4) ? 0.5f : -0.5f);
        r.add(onScreen(with, glm::vec3(in.model * glm::vec4(corner, 1.0f))));
      }
    }
  }
  return r;
}

class OneTileLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string font = GlyphAtlas::findDefaultFont();
    if (font.empty()) GTEST_SKIP() << "no Japanese font installed";
    std::string error;
    ASSERT_TRUE(atlas_.load(font, &error)) << error;
  }
  GlyphAtlas atlas_;
};

struct Standing {
  const char* kind;
  int state, grade;
};

// A tile with its name shown and a unit based on it, and more units standing there.
void expectNothingCovered(GlyphAtlas& atlas, const char* code, int stage,
                          const std::vector<Standing>& units) {
  using test::GameWorld;
  GameWorld w({}, {{"MapRemake - 1", test::mapTable(code)}});
  w.start();
  Hex& hex = *w.tile(8, 8);
  hex.int段階 = stage;
  hex.Setビジュアル();
  Outside& out = *w.manager->outside();
  std::vector<Unit*> placed;
  for (const Standing& s : units) {
    Unit& u = *w.map->Unit配置(s.kind, Ref<Hex>(&hex));
    u.int一時変化 = s.state;
    u.int外見 = s.grade;
    u.Setビジュアル();
    placed.push_back(&u);
  }
  out.baseSign(hex, units[0].kind);
  w.manager->slotUnit選択 = Ref<Unit>(placed.back());
  w.camera->Transform追跡対象 = placed.back()->gameObject().ref();
  out.cameraJump(placed.back()->gameObject().position());
  out.tileSign(Ref<Hex>(&hex));
  for (int i = 0; i < 120; ++i) w.engine.frame(1.0 / 60.0);
  ASSERT_FALSE(w.map->TextSignEnterHex->text.empty());
  // The first unit's first contact may claim the tile again: one sign stands there either way.
  ObjectRef base = w.manager->gameObject().get<GameOutside>()->baseSignOn(hex);
  ASSERT_TRUE(base) << "no base sign";
  const glm::vec3 standing = hex.gameObject().position() + glm::vec3(0, 0, -1);
  for (Unit* u : placed) {
    const glm::vec3 p = u->gameObject().position();
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(standing.x, standing.z)), 0.0f, 0.05f)
        << u->kind() << " left its standing point";
  }

  struct Shown {
    std::string what;
    GameObject* part;
    Unit* carrier;
  };
  std::vector<Shown> signs = {{"tile name", w.map->SignEnterHex.get(), nullptr},
                              {"base sign", base.get(), nullptr}};
  for (Unit* u : placed)
    if (u->SlotSign一時所有物)
      signs.push_back({"carried sign of " + u->kind(), u->SlotSign一時所有物.get(), u});

  const glm::vec2 shapes[] = {{1280, 720}, {844, 390}, {390, 844}};
  for (glm::vec2 viewport : shapes) {
    SceneGatherer g(atlas);
    std::vector<Rect> rects;
    for (const Shown& s : signs) {
      // The name's pin is a shape; its text and every icon are camera-facing quads.
      Rect r = drawnRect(g, w.engine, viewport, *s.part, false);
      if (s.part == w.map->SignEnterHex.get()) {
        const Rect pin = drawnRect(g, w.engine, viewport, *s.part, true);
        ASSERT_FALSE(pin.empty()) << "the name's pin is not drawn";
        r.add(pin.lo);
        r.add(pin.hi);
      }
      ASSERT_FALSE(r.empty()) << s.what << " is not drawn";
      const Rect screen{{0, 0}, viewport};
      EXPECT_TRUE(r.overlaps(screen)) << s.what << " " << r << " is off the screen";
      rects.push_back(r);
    }
    std::vector<Rect> bodies;
    for (Unit* u : placed)
      bodies.push_back(drawnRect(g, w.engine, viewport, *u->ThisObjTransform, true));
    for (size_t a = 0; a < placed.size(); ++a)
      for (size_t b = a + 1; b < placed.size(); ++b)
        EXPECT_FALSE(bodies[a].overlaps(bodies[b]))
            << viewport.x << "x" << viewport.y << ": " << placed[a]->kind() << " " << bodies[a]
            << " merges with " << placed[b]->kind() << " " << bodies[b];
    for (size_t a = 0; a < signs.size(); ++a) {
      for (size_t b = a + 1; b < signs.size(); ++b)
        EXPECT_FALSE(rects[a].overlaps(rects[b]))
            << code << "/" << stage << " at " << viewport.x << "x" << viewport.y << ": "
            << signs[a].what << " " << rects[a] << " covers " << signs[b].what << " " << rects[b];
      if (Unit* u = signs[a].carrier) {
        const Rect body = drawnRect(g, w.engine, viewport, *u->ThisObjTransform, true);
        EXPECT_FALSE(rects[a].overlaps(body))
            << viewport.x << "x" << viewport.y << ": " << signs[a].what << " " << rects[a]
            << " is inside its body " << body;
      }
    }
  }
}

TEST_F(OneTileLayout, AHerbivoreWithSeedsBasedUnderTheNameAndAHumanSwitchingIn) {
  expectNothingCovered(atlas_, "21", 1, {{"草食動物", vocab::kHerbivore種, 0}, {"人類", 0, 0}});
}

TEST_F(OneTileLayout, TheSacredMammothCarryingGrainKeepsItsSignsOutOfItsBody) {
  expectNothingCovered(
      atlas_, "21", 2,
      {{"マンモス", vocab::kMammoth穀物, 2}, {"草食動物", vocab::kHerbivore種, 1}});
}

TEST_F(OneTileLayout, TwoOfAKindStandingOnTheBaseOfOneOfThem) {
  expectNothingCovered(atlas_, "20", 1, {{"人類", 0, 1}, {"人類", 0, 0}});
  expectNothingCovered(atlas_, "60", 1, {{"マンモス", 0, 1}, {"マンモス", 0, 0}});
}

TEST_F(OneTileLayout, AStageWithNoNameShowsNoEmptyPin) {
  using test::GameWorld;
  const struct {
    int stage;  // of green land: 3 has a bonfire and no name of its own, 1 is grain
    bool named;
  } cases[] = {{3, false}, {1, true}};
  for (const auto& c : cases) {
    GameWorld w({}, {{"MapRemake - 1", test::mapTable("21")}});
    w.start();
    Hex& hex = *w.tile(8, 8);
    hex.int段階 = c.stage;
    hex.Setビジュアル();
    Unit& u = *w.map->Unit配置("人類", Ref<Hex>(&hex));
    w.manager->slotUnit選択 = Ref<Unit>(&u);
    w.camera->Transform追跡対象 = u.gameObject().ref();
    w.manager->outside()->cameraJump(u.gameObject().position());
    for (int i = 0; i < 120; ++i) w.engine.frame(1.0 / 60.0);
    w.manager->outside()->tileSign(Ref<Hex>(&hex));
    for (int i = 0; i < 60; ++i) w.engine.frame(1.0 / 60.0);
    SceneGatherer g(atlas_);
    const Rect pin = drawnRect(g, w.engine, {1280, 720}, *w.map->SignEnterHex, true);
    EXPECT_EQ(w.map->TextSignEnterHex->text.empty(), !c.named) << "stage " << c.stage;
    EXPECT_EQ(pin.empty(), !c.named) << "stage " << c.stage << ": pin " << pin;
  }
}

// A tile's name lies on the ground, drawn with the depth of the world: every glyph of it, the tail
// of the comma in "9,9" too, stands over the tile's top, or the ground would cut the tail off and
// the comma read as a full stop.
TEST_F(OneTileLayout, ATilesNameStandsWhollyOverItsTile) {
  using test::GameWorld;
  GameWorld w({}, {{"MapRemake - 1", test::mapTable("20")}});
  w.start();
  Hex& hex = *w.tile(8, 8);
  ASSERT_TRUE(w.map->TextHEXTile);
  ObjectRef label = hex.gameObject().findChild(w.map->TextHEXTile->gameObject().name);
  ASSERT_TRUE(label);
  ASSERT_EQ(label->get<TextLabel>()->text, "9,9");
  w.camera->Transform追跡対象 = hex.gameObject().ref();
  w.manager->outside()->cameraJump(hex.gameObject().position());
  w.engine.frame(1.0 / 60.0);
  SceneGatherer g(atlas_);
  DrawLists with, without;
  g.gather(w.engine, {390, 844}, 0, 0, draw::Overlay{}, with);
  label->SetActive(false);
  g.gather(w.engine, {390, 844}, 0, 0, draw::Overlay{}, without);
  label->SetActive(true);
  // The label's quads are the run by which the two lists differ.
  size_t first = 0;
  while (first < without.world.size() &&
         with.world[first].position == without.world[first].position)
    ++first;
  const size_t count = with.world.size() - without.world.size();
  ASSERT_GT(count, 0u);
  const float top = hex.gameObject().position().y;
  for (size_t i = first; i < first + count; ++i)
    EXPECT_GT(with.world[i].position.y, top) << "vertex " << i - first << " of the name";
}

}  // namespace
}  // namespace tavuli
