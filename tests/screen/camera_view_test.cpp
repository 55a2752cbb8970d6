// What the camera shows of the shipped world at every window shape, through the very view and
// projection the gatherer hands the renderer: upright windows see the controlled unit's
// neighbours and beyond, landscape ones are framed exactly as the scene places the camera, the
// framing never jumps as the shape changes, and the player's zoom keeps to its limits, keeps the
// unit in the picture and is remembered with the settings.
#if TAVULI_HAVE_DESKTOP

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/services.h"
#include "game/looks/camera_system.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/player_control.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

using draw::DrawLists;
using draw::GlyphAtlas;
using draw::SceneGatherer;

constexpr double kFrame = 1.0 / 60.0;

struct Shape {
  const char* name;
  glm::vec2 css;  // the window in CSS pixels
  float devicePixelRatio;
  bool upright;
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

const Shape kShapes[] = {
    {"phone_390x844_dpr3", {390, 844}, 3.0f, true},  {"portrait_720x1280", {720, 1280}, 1.0f, true},
    {"phone_844x390_dpr3", {844, 390}, 3.0f, false}, {"hd_1280x720", {1280, 720}, 1.0f, false},
    {"fhd_1920x1080", {1920, 1080}, 1.0f, false},    {"small_640x360", {640, 360}, 1.0f, false},
};

glm::vec2 pixelsOf(const Shape& s) {
  return glm::round(s.css * s.devicePixelRatio);
}

// A point of the world in window pixels, or none behind the camera.
bool project(const DrawLists& l, glm::vec3 at, glm::vec2* pixel) {
  const glm::vec4 clip = l.camera.projection * l.camera.view * glm::vec4(at, 1.0f);
  if (!(clip.w > 0.0f)) return false;
  *pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * l.viewport;
  return true;
}

bool inPicture(const DrawLists& l, glm::vec3 at) {
  glm::vec2 p;
  return project(l, at, &p) && p.x >= 0 && p.y >= 0 && p.x <= l.viewport.x && p.y <= l.viewport.y;
}

// One game of the shipped world, drawn (gathered) as a front end draws it.
class View {
 public:
  explicit View(std::unique_ptr<MemoryPrefStore> prefs = std::make_unique<MemoryPrefStore>()) {
    const std::string font = GlyphAtlas::findDefaultFont();
    EXPECT_FALSE(font.empty()) << "no Japanese font to draw the labels with";
    EXPECT_TRUE(atlas_.load(font, nullptr));
    prefs_ = prefs.get();
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    o.prefs = std::move(prefs);
    o.services = std::make_unique<FakeServices>();
    o.dataDir = ::testing::TempDir() + "tavuli-camera";
    std::string error;
    game_ = Game::start(std::move(o), error);
    EXPECT_TRUE(game_) << error;
    gatherer_ = std::make_unique<SceneGatherer>(atlas_);
    if (!game_) return;
    game_->frame(kFrame);  // the components start: the rig reads the zoom
    const GameOutside* outside = game_->outside();
    rig_ = outside ? outside->CameraSystem.get() : nullptr;
    EXPECT_NE(rig_, nullptr);
  }

  bool ready() const { return rig_ && unit(); }
  Game& game() { return *game_; }
  CameraSystem& rig() { return *rig_; }
  MemoryPrefStore& prefs() { return *prefs_; }
  const Unit* unit() const { return game_ ? game_->manager()->slotUnit選択.get() : nullptr; }

  // The picture of a window of `pixels` with the rig right on the unit (where it comes to rest
  // behind a unit standing still), `offset` away from it. With `fit` the window's shape is told
  // first, as the screen does before each picture; without, the camera stays as the scene has it.
  const DrawLists& look(glm::vec2 pixels, bool fit = true, glm::vec3 offset = glm::vec3(0.0f)) {
    if (fit) rig_->fitView(pixels.x / pixels.y);
    rig_->ThisTransform->setPosition(unit()->gameObject().position() + offset);
    gatherer_->gather(game_->engine(), pixels, 0.0f, float(kFrame), draw::Overlay{}, lists_);
    return lists_;
  }

  // Frames until the picture has caught up with the zoom asked for.
  void settle() {
    for (int i = 0; i < 300 && rig_->shownZoom() != rig_->zoom(); ++i) game_->frame(kFrame);
    EXPECT_EQ(rig_->shownZoom(), rig_->zoom());
  }

  // The columns of the unit's row whose tile centres the last picture shows.
  int rowInView() const {
    const glm::vec3 feet = unit()->gameObject().position();
    const grid::Cell at = *grid::cellAt(feet - glm::vec3(0, 0, grid::kStandingOffsetZ));
    int n = 0;
    for (int c = 0; c < grid::kColumns; ++c)
      if (inPicture(lists_, grid::centre({c, at.row}))) ++n;
    return n;
  }

  int tilesInView() const {
    int n = 0;
    for (int c = 0; c < grid::kColumns; ++c)
      for (int r = 0; r < grid::kRows; ++r)
        if (inPicture(lists_, grid::centre({c, r}))) ++n;
    return n;
  }

  // Whether the unit's body (feet to a little over its head, its width across) is in the picture.
  bool unitInView() const {
    const glm::vec3 at = unit()->gameObject().position();
    for (float up : {0.0f, 1.2f})
      for (float side : {-0.4f, 0.4f})
        if (!inPicture(lists_, at + lists_.camera.right * side + glm::vec3(0, up, 0))) return false;
    return true;
  }

  // Every tile centre in window pixels (none where behind the camera).
  std::vector<glm::vec2> tilePixels() const {
    std::vector<glm::vec2> out;
    for (int c = 0; c < grid::kColumns; ++c)
      for (int r = 0; r < grid::kRows; ++r) {
        glm::vec2 p(NAN);
        project(lists_, grid::centre({c, r}), &p);
        out.push_back(p);
      }
    return out;
  }

 private:
  GlyphAtlas atlas_;
  MemoryPrefStore* prefs_ = nullptr;  // owned by the game's engine
  std::unique_ptr<Game> game_;
  CameraSystem* rig_ = nullptr;
  std::unique_ptr<SceneGatherer> gatherer_;
  DrawLists lists_;
};

class CameraShapeTest : public ::testing::TestWithParam<Shape> {};

TEST_P(CameraShapeTest, UprightSeesTheNeighboursAndLandscapeStaysAsTheSceneFramesIt) {
  const Shape& s = GetParam();
  View v;
  ASSERT_TRUE(v.ready());
  const DrawLists& before = v.look(pixelsOf(s), false);
  const glm::mat4 fixedView = before.camera.view, fixedProjection = before.camera.projection;
  const glm::vec3 fixedEye = before.camera.position;
  const int fixedRow = v.rowInView();
  const DrawLists& fitted = v.look(pixelsOf(s));
  const int row = v.rowInView();
  EXPECT_GE(row, fixedRow) << "a window never sees less of the row than before";
  if (s.upright) {
    EXPECT_GE(row, 6) << "the unit's neighbours and beyond";
    // The haze is measured from where the scene's camera stood, so the world keeps its air.
    EXPECT_NEAR(fitted.camera.backedOff, glm::distance(fitted.camera.position, fixedEye), 1e-3f);
    EXPECT_GT(fitted.camera.backedOff, 0.0f);
  } else {
    EXPECT_EQ(fitted.camera.view, fixedView);
    EXPECT_EQ(fitted.camera.projection, fixedProjection);
    EXPECT_EQ(fitted.camera.backedOff, 0.0f);
  }
  // The unit stays where the scene's framing has it: in the middle across, at the same height.
  glm::vec2 unitAt, fixedAt;
  ASSERT_TRUE(project(fitted, v.unit()->gameObject().position(), &unitAt));
  const glm::vec4 clip =
      fixedProjection * fixedView * glm::vec4(v.unit()->gameObject().position(), 1.0f);
  fixedAt = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * fitted.viewport;
  EXPECT_NEAR(unitAt.x / fitted.viewport.x, fixedAt.x / fitted.viewport.x, 0.01f);
  EXPECT_NEAR(unitAt.y / fitted.viewport.y, fixedAt.y / fitted.viewport.y, 0.03f);
}

TEST_P(CameraShapeTest, TheUnitStaysInViewAtEveryZoomWhileTheRigTrailsIt) {
  const Shape& s = GetParam();
  View v;
  ASSERT_TRUE(v.ready());
  // A running unit's pace (0.07 a physics step of 0.02 s) over the follow rate: how far the rig
  // trails it at most.
  const float lag = 0.07f / 0.02f / float(CameraSystem::kFollowRate);
  for (float zoom : {CameraSystem::kZoomNearest, CameraSystem::kZoomFarthest}) {
    v.rig().Zoom(zoom / v.rig().zoom());
    v.settle();
    for (glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(lag, 0, 0), glm::vec3(-lag, 0, 0),
                             glm::vec3(0, 0, lag), glm::vec3(0, 0, -lag)}) {
      v.look(pixelsOf(s), true, offset);
      EXPECT_TRUE(v.unitInView()) << "zoom " << zoom << ", the rig " << offset.x << "," << offset.z
                                  << " off the unit";
    }
  }
  // The farthest shows most of the island.
  v.look(pixelsOf(s));
  EXPECT_GT(v.tilesInView(), grid::kTiles / 2);
}

// A unit's round base sign marks the tile it lives on: its middle, as drawn, lies inside that
// tile's outline on the window, not over the row behind.
TEST_P(CameraShapeTest, EachBaseSignStandsOverItsOwnTile) {
  const Shape& s = GetParam();
  View v;
  ASSERT_TRUE(v.ready());
  GameOutside* outside = v.game().outside();
  ASSERT_NE(outside, nullptr);
  // The tile the unit stands on: its standing point lies towards the camera of the centre.
  const glm::vec3 at = v.unit()->gameObject().position() - glm::vec3(0, 0, grid::kStandingOffsetZ);
  // The tile under the unit and its neighbours, across the middle of the picture.
  int checked = 0;
  for (const Ref<Hex>& h : v.game().manager()->SlotHexList) {
    Hex* tile = h.get();
    if (!tile) continue;
    const glm::vec3 centre = tile->gameObject().position();
    const glm::vec2 d(centre.x - at.x, centre.z - at.z);
    if (glm::dot(d, d) >= grid::kNeighbourDistanceSquared) continue;
    outside->baseSign(*tile, vocab::kKind草食動物);
    const ObjectRef sign = outside->baseSignOn(*tile);
    ASSERT_TRUE(sign);
    const DrawLists& l = v.look(pixelsOf(s));
    glm::vec2 point;
    ASSERT_TRUE(project(l, sign->position(), &point));
    // The tile's outline on the ground: a hexagon with points to the north and the south.
    const float radius = grid::kColumnStep / std::sqrt(3.0f);
    std::vector<glm::vec2> outline;
    for (int k = 0; k < 6; ++k) {
      const float a = glm::radians(90.0f + 60.0f * float(k));
      glm::vec2 corner;
      ASSERT_TRUE(
          project(l, centre + glm::vec3(radius * std::cos(a), 0, radius * std::sin(a)), &corner));
      outline.push_back(corner);
    }
    // Inside a convex outline: on the same side of every edge.
    int sides = 0;
    for (size_t k = 0; k < outline.size(); ++k) {
      const glm::vec2 e = outline[(k + 1) % outline.size()] - outline[k];
      const glm::vec2 q = point - outline[k];
      sides += (e.x * q.y - e.y * q.x) > 0.0f ? 1 : -1;
    }
    EXPECT_EQ(std::abs(sides), 6) << tile->gameObject().name << ": its base sign is drawn at "
                                  << point.x << "," << point.y << ", off its outline";
    sign->scene().destroy(sign);
    ++checked;
  }
  EXPECT_EQ(checked, 7);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CameraShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// How far any tile centre moves, in window pixels of a 1000 pixel high window, between two
// pictures of windows of the aspects `a` and `b`.
float shift(View& v, float a, float b) {
  v.look({1000.0f * a, 1000.0f});
  const std::vector<glm::vec2> from = v.tilePixels();
  v.look({1000.0f * b, 1000.0f});
  const std::vector<glm::vec2> to = v.tilePixels();
  float most = 0.0f;
  for (size_t i = 0; i < from.size(); ++i) {
    // Across as thousandths of the window's width, so the two windows compare.
    const glm::vec2 p = from[i] / glm::vec2(a, 1.0f), q = to[i] / glm::vec2(b, 1.0f);
    const auto shown = [](glm::vec2 at) {
      return at.x >= 0 && at.x <= 1000 && at.y >= 0 && at.y <= 1000;
    };
    if (shown(p) || shown(q)) most = std::max(most, glm::distance(p, q));
  }
  return most;
}

TEST(CameraFraming, ChangesWithTheShapeWithoutAJump) {
  View v;
  ASSERT_TRUE(v.ready());
  // Across the shape where backing off begins, a hair narrower or wider moves nothing visibly.
  const float at = CameraSystem::kFramedAspect;
  EXPECT_LT(shift(v, at * 1.001f, at * 0.999f), 1.0f);
  // Turning a window from landscape to upright by small steps moves every tile a little each
  // step, however far it goes in all.
  for (float a = 2.2f; a > 0.4f; a -= 0.02f) EXPECT_LT(shift(v, a, a - 0.02f), 25.0f) << a;
  EXPECT_GT(shift(v, 2.2f, 0.45f), 200.0f);
}

TEST(CameraZoom, KeepsToItsLimitsAndGlidesThere) {
  View v;
  ASSERT_TRUE(v.ready());
  CameraSystem& rig = v.rig();
  EXPECT_EQ(rig.zoom(), CameraSystem::kZoomNearest);
  rig.Zoom(0.5f);
  EXPECT_EQ(rig.zoom(), CameraSystem::kZoomNearest);
  for (float nonsense : {0.0f, -2.0f, NAN, INFINITY}) {
    rig.Zoom(nonsense);
    EXPECT_EQ(rig.zoom(), CameraSystem::kZoomNearest) << nonsense;
  }
  rig.Zoom(1.5f);
  EXPECT_FLOAT_EQ(rig.zoom(), 1.5f);
  rig.Zoom(1e6f);
  EXPECT_EQ(rig.zoom(), CameraSystem::kZoomFarthest);

  // The picture glides after it: part of the way in a frame, the whole way within a second.
  v.game().frame(kFrame);
  EXPECT_GT(rig.shownZoom(), CameraSystem::kZoomNearest);
  EXPECT_LT(rig.shownZoom(), CameraSystem::kZoomFarthest);
  for (int i = 0; i < 60; ++i) v.game().frame(kFrame);
  EXPECT_EQ(rig.shownZoom(), CameraSystem::kZoomFarthest);

  // The camera's distance from the point it looks at is the scene's times the zoom.
  View nearest;
  ASSERT_TRUE(nearest.ready());
  const glm::vec2 hd(1280, 720);
  const glm::vec3 focus = v.unit()->gameObject().position();
  const float far = glm::distance(v.look(hd).camera.position, focus);
  const float near =
      glm::distance(nearest.look(hd).camera.position, nearest.unit()->gameObject().position());
  EXPECT_NEAR(far / near, CameraSystem::kZoomFarthest, 0.02f);
}

// Framed off the middle (the open menu asks for the part its boxes leave free), the unit glides
// there a little each frame, lands where asked, and glides back; nonsense is not taken.
TEST(CameraFraming, FramesTheUnitWhereAskedAndGlidesThere) {
  View v;
  ASSERT_TRUE(v.ready());
  CameraSystem& rig = v.rig();
  const glm::vec2 window(780, 1688);
  glm::vec2 was;
  ASSERT_TRUE(project(v.look(window), v.unit()->gameObject().position(), &was));
  const glm::vec2 middle = was;
  const glm::vec2 asked(0.0f, -0.6f);  // low in an upright window
  rig.frameAt(asked);
  for (float nonsense : {NAN, INFINITY}) rig.frameAt({nonsense, 0.0f});
  float most = 0.0f;
  for (int i = 0; i < 90; ++i) {
    v.game().frame(kFrame);
    glm::vec2 now;
    ASSERT_TRUE(project(v.look(window), v.unit()->gameObject().position(), &now));
    most = std::max(most, glm::distance(now, was));
    was = now;
  }
  EXPECT_LT(most, 0.25f * window.y) << "the picture jumps";
  EXPECT_GT(most, 0.0f);
  EXPECT_EQ(rig.shownShift(), asked);
  // where asked: down by 0.6 of the half height, not across
  EXPECT_NEAR(was.x, middle.x, 1.0f);
  EXPECT_NEAR(was.y, middle.y + asked.y * 0.5f * window.y, 1.0f);
  rig.frameAt({0.0f, 0.0f});
  for (int i = 0; i < 90; ++i) v.game().frame(kFrame);
  ASSERT_TRUE(project(v.look(window), v.unit()->gameObject().position(), &was));
  EXPECT_NEAR(was.y, middle.y, 1.0f);
}

TEST(CameraZoom, IsRememberedWithTheSettingsAndRestoredAtStart) {
  int stored = 0;
  {
    View v;
    ASSERT_TRUE(v.ready());
    v.rig().Zoom(1.5f);
    stored = v.prefs().GetInt(CameraSystem::kKeyZoom, -1);
    EXPECT_EQ(stored, 1500);
    // A new game forgets the world, not the settings.
    v.game().engine().requestNewGame();
    v.game().frame(kFrame);
    v.game().frame(kFrame);
    EXPECT_EQ(v.prefs().GetInt(CameraSystem::kKeyZoom, -1), 1500);
    const GameOutside* outside = v.game().outside();
    ASSERT_TRUE(outside && outside->CameraSystem);
    EXPECT_FLOAT_EQ(outside->CameraSystem->zoom(), 1.5f);
  }
  for (const char* key : save_keys::kAll) EXPECT_STRNE(key, CameraSystem::kKeyZoom);

  struct Case {
    int stored;
    float zoom;
  };
  for (Case c : {Case{1500, 1.5f}, Case{99999, CameraSystem::kZoomFarthest},
                 Case{-3, CameraSystem::kZoomNearest}, Case{0, CameraSystem::kZoomNearest}}) {
    auto prefs = std::make_unique<MemoryPrefStore>();
    prefs->SetInt(CameraSystem::kKeyZoom, c.stored);
    View v(std::move(prefs));
    ASSERT_TRUE(v.ready());
    EXPECT_FLOAT_EQ(v.rig().zoom(), c.zoom) << c.stored;
    EXPECT_EQ(v.rig().shownZoom(), v.rig().zoom()) << "the first picture is already there";
  }
}

TEST(CameraZoom, ComesFromThePlayersInputExceptWhileTheMenuIsOpen) {
  View v;
  ASSERT_TRUE(v.ready());
  PlayerControl control;
  Input& in = v.game().engine().input;
  in.zoom = 1.2f;
  control.apply(v.game());
  EXPECT_EQ(in.zoom, 1.0f) << "taken out of the input: the game never reads it";
  EXPECT_FLOAT_EQ(v.rig().zoom(), 1.2f);
  v.game().frame(kFrame);

  ASSERT_TRUE(v.game().engine().press("Btmメニュー"));
  for (int i = 0; i < 10; ++i) v.game().frame(kFrame);
  in.zoom = 1.5f;
  control.apply(v.game());
  EXPECT_EQ(in.zoom, 1.0f);
  EXPECT_FLOAT_EQ(v.rig().zoom(), 1.2f) << "the world behind the menu keeps its zoom";
}

}  // namespace
}  // namespace tavuli

#endif  // TAVULI_HAVE_DESKTOP
