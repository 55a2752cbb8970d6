// The shipped interface laid out for windows of every shape, from a small landscape window to a
// phone held upright, at each of the player's three sizes: in every state (playing with a
// message and an achievement, and the menu's boxes) no text or button runs off the window or
// out of its box, none lies over another, no text is under the readable size, the boxes are as
// tall as their texts, and the achievement box and the menu's boxes keep off the controlled unit
// and its neighbours. A menu box, or the save's notice, too long for its place shows every line
// of it, page by page.
// The three sizes stay 15 % apart at every shape. A box slid away stays off a window that turns
// or resizes.
#if TAVULI_HAVE_DESKTOP

#include "game/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"
#include "draw/text_layout.h"
#include "draw/text_measure.h"
#include "engine/services.h"
#include "engine/ui_model.h"
#include "game/looks/camera_system.h"
#include "game/persistence/save.h"
#include "game/persistence/world_file.h"
#include "game/ui/game_outside.h"
#include "game/ui/pager.h"
#include "game/ui/settings.h"
#include "game/ui/ui.h"
#include "screen/shapes.h"
#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

using draw::DrawLists;
using draw::GlyphAtlas;
using draw::SceneGatherer;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSlide = 0.6;  // the menu's boxes slide in half a second

using screens::kShapes;
using screens::Shape;

struct Case {
  Shape shape;
  int uiSize;  // the player's interface size, 0..2
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.shape.name << " size " << c.uiSize;
}

struct Box {
  glm::vec2 lo, hi;
  std::string name;
};

bool overlap(const Box& a, const Box& b, float slack) {
  return a.lo.x + slack < b.hi.x && b.lo.x + slack < a.hi.x && a.lo.y + slack < b.hi.y &&
         b.lo.y + slack < a.hi.y;
}

bool inside(const Box& a, const Box& outer, float slack) {
  return a.lo.x >= outer.lo.x - slack && a.lo.y >= outer.lo.y - slack &&
         a.hi.x <= outer.hi.x + slack && a.hi.y <= outer.hi.y + slack;
}

std::string show(const Box& b) {
  std::ostringstream s;
  s << b.name << " [" << b.lo.x << "," << b.lo.y << " .. " << b.hi.x << "," << b.hi.y << "]";
  return s.str();
}

// A clickable rectangle of the last frame in window pixels.
Box buttonBox(const draw::HitRect& h) {
  const glm::mat3 toWindow = glm::inverse(h.toLocal);
  Box b{glm::vec2(1e9f), glm::vec2(-1e9f), h.object ? h.object->name : std::string()};
  for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
    const glm::vec3 p = toWindow * glm::vec3(c * h.halfSize, 1.0f);
    b.lo = glm::min(b.lo, glm::vec2(p));
    b.hi = glm::max(b.hi, glm::vec2(p));
  }
  return b;
}

// A store in memory that tells of a long path, as a player's data folder may be.
class StoreWithAPath : public MemoryPrefStore {
 public:
  std::string savedIn() const override {
    return "/home/a-player-with-a-long-name/.local/share/tavuli/prefs.json";
  }
};

// One game played as a front end plays it, in a window of one shape.
class Window {
 public:
  // `uiSize`: the player's interface size as the settings kept it.
  Window(const Shape& shape, int uiSize) : shape_(shape) {
    const std::string font = GlyphAtlas::findDefaultFont();
    EXPECT_FALSE(font.empty()) << "no Japanese font to lay the texts out with";
    EXPECT_TRUE(atlas_.load(font, nullptr));
    GameOptions o;
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    auto prefs = std::make_unique<StoreWithAPath>();
    prefs->SetInt(Settings::kKeyUiSize, uiSize);
    o.prefs = std::move(prefs);
    auto services = std::make_unique<FakeServices>();
    services->hasWindow = !shape.browser;
    o.services = std::move(services);
    o.dataDir = ::testing::TempDir() + "tavuli-layout";
    std::string error;
    game_ = Game::start(std::move(o), error);
    EXPECT_TRUE(game_) << error;
    const GameOutside* outside = game_ ? game_->outside() : nullptr;
    ui_ = outside ? outside->Ui.get() : nullptr;
    EXPECT_NE(ui_, nullptr);
    gatherer_ = std::make_unique<SceneGatherer>(atlas_);
  }

  bool ready() const { return ui_ != nullptr; }
  // The window turned or resized, as a phone turned on its side.
  void reshape(const Shape& shape) { shape_ = shape; }
  Ui& ui() { return *ui_; }
  const DrawLists& lists() const { return lists_; }

  // As the front ends' frame does before each picture: the camera framed for the window's shape,
  // the interface laid out for it.
  void fit() {
    const GameOutside* outside = game_->outside();
    if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr)
      rig->fitView(pixels().x / pixels().y);
    fitInterface(*ui_, pixels(), ratio(), &measurer_);
  }

  // The page caps the framebuffer's ratio at 2.
  float ratio() const { return shape_.ratio(); }
  glm::vec2 pixels() const { return shape_.pixels(); }

  // Frames as a front end plays them (the layout for the window, then the game's frame), and the
  // picture of the last.
  void play(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      fit();
      game_->frame(kFrame);
    }
    fit();
    draw::Overlay overlay;
    overlay.stick.visible = false;
    overlay.pixelRatio = ratio();
    gatherer_->gather(game_->engine(), pixels(), 0.0f, float(kFrame), overlay, lists_);
  }

  void press(const char* name, double wait = kSlide) {
    ASSERT_TRUE(game_->engine().press(name)) << name << " is not a button on show";
    play(wait);
  }

  // A world file brought to import (this world's own), and the frames that ask about it.
  void bringWorld() {
    MemoryPrefStore world;
    game_->outside()->Save->saveInto(world);
    static_cast<FakeServices&>(game_->engine().services())
        .brought.push_back({"tavuli-world-2027-01-04.json", worldFileText(world), ""});
    play(kSlide);
  }

  // The controlled unit on the window: the rectangle from its feet to a little over its head,
  // and the sign of what it carries, over that.
  Box unitOnScreen() const {
    const Unit* unit = game_->manager()->slotUnit選択.get();
    Box b{glm::vec2(1e9f), glm::vec2(-1e9f), "the controlled unit"};
    if (!unit) return b;
    const glm::mat4 viewProjection = lists_.camera.projection * lists_.camera.view;
    auto add = [&](glm::vec3 at, float half, float up) {
      for (float y : {0.0f, up}) {
        for (float side : {-half, half}) {
          const glm::vec4 clip =
              viewProjection * glm::vec4(at + lists_.camera.right * side + glm::vec3(0, y, 0), 1);
          const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * lists_.viewport;
          b.lo = glm::min(b.lo, p);
          b.hi = glm::max(b.hi, p);
        }
      }
    };
    add(unit->gameObject().position(), 0.4f, 1.2f);
    if (const GameObject* sign = unit->SlotSign一時所有物.get())
      add(sign->position() - glm::vec3(0, 0.3f, 0), 0.3f, 0.6f);
    return b;
  }

  // The controlled unit and its six neighbouring tiles, each with a unit standing on it, as the
  // rectangle around them on the window (what the boxes must leave in view).
  Box unitAndNeighbours() const {
    Box b = unitOnScreen();
    b.name = "the controlled unit and its neighbours";
    const Unit* unit = controlled();
    const Hex* tile = unit ? unit->SlotHexEnter.get() : nullptr;
    if (!tile) return b;
    const glm::mat4 viewProjection = lists_.camera.projection * lists_.camera.view;
    const glm::vec3 at = tile->gameObject().position();
    for (const Ref<Hex>& h : game_->manager()->SlotHexList) {
      if (!h) continue;
      const glm::vec3 p = h->gameObject().position();
      const glm::vec3 d = p - at;
      if (h.get() == tile || glm::dot(d, d) >= 25.0f) continue;
      for (float y : {0.0f, 1.2f}) {
        for (float side : {-0.4f, 0.4f}) {
          const glm::vec4 clip =
              viewProjection * glm::vec4(p + lists_.camera.right * side + glm::vec3(0, y, 0), 1);
          const glm::vec2 q = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * lists_.viewport;
          b.lo = glm::min(b.lo, q);
          b.hi = glm::max(b.hi, q);
        }
      }
    }
    return b;
  }

  // How many tile centres of the controlled unit's row lie on the window.
  int rowTilesInView() const {
    const Unit* unit = controlled();
    const Hex* tile = unit ? unit->SlotHexEnter.get() : nullptr;
    if (!tile) return 0;
    const glm::mat4 viewProjection = lists_.camera.projection * lists_.camera.view;
    const float row = tile->gameObject().position().z;
    int n = 0;
    for (const Ref<Hex>& h : game_->manager()->SlotHexList) {
      if (!h || std::abs(h->gameObject().position().z - row) > 0.5f) continue;
      const glm::vec4 clip = viewProjection * glm::vec4(h->gameObject().position(), 1);
      const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * lists_.viewport;
      if (clip.w > 0 && p.x >= 0 && p.y >= 0 && p.x <= lists_.viewport.x &&
          p.y <= lists_.viewport.y)
        ++n;
    }
    return n;
  }

  // What the boxes must leave in view: the unit and its neighbours; on a window that shows so
  // little of the unit's row that its neighbours are off it (an upright window framed as a
  // landscape one), the unit alone.
  Box mustStayInView() const {
    return rowTilesInView() >= 6 ? unitAndNeighbours() : unitOnScreen();
  }

  Unit* controlled() const { return game_->manager()->slotUnit選択.get(); }

  // Whether the text object `name` is drawn on the window in the last frame.
  bool drawn(const char* name) const {
    const Box window{{0, 0}, pixels(), "window"};
    return std::any_of(lists_.texts.begin(), lists_.texts.end(), [&](const DrawLists::TextBox& t) {
      return t.object && t.object->name == name && overlap({t.lo, t.hi, ""}, window, 0.0f);
    });
  }

  // How many characters `text` has when laid out whole at its size in its rectangle's width:
  // what its pages must show between them.
  int glyphsOf(const GameObject& text) {
    const UiText* t = text.get<UiText>();
    const RectTransform* r = text.get<RectTransform>();
    if (!t || !r) return 0;
    draw::TextLayouter layouter(atlas_);
    draw::TextBlock block;
    layouter.layout(t->text, t->color, t->fontSize, r->sizeDelta.x, t->align, t->wrap, block);
    return int(block.glyphs.size());
  }

  // The font size, in CSS pixels, of a text drawn in the last frame (0: not drawn).
  float cssSizeOf(const ObjectRef& text) const {
    for (const DrawLists::TextBox& t : lists_.texts)
      if (t.object == text) return t.pixelSize / ratio();
    return 0.0f;
  }

 private:
  Shape shape_;
  GlyphAtlas atlas_;
  draw::TextMeasurer measurer_{atlas_};
  std::unique_ptr<Game> game_;
  Ui* ui_ = nullptr;
  std::unique_ptr<SceneGatherer> gatherer_;
  DrawLists lists_;
};

// Whether `o` is `root` or lies under it.
bool within(const ObjectRef& o, const GameObject* root) {
  for (ObjectRef at = o; at; at = at->parent())
    if (at.get() == root) return true;
  return false;
}

// Everything the last frame shows must fit and read; `shown` must be among what it shows. With a
// `modal` box open, only what lies on it counts: it covers the rest.
void checkFrame(const Window& w, const std::string& state, std::initializer_list<const char*> shown,
                const GameObject* modal = nullptr) {
  SCOPED_TRACE(state);
  const DrawLists& lists = w.lists();
  const Box window{{0, 0}, w.pixels(), "window"};
  const float least = kReadablePixels * w.ratio() - 0.01f;
  // Boxes that slid away lie wholly off the window and are not seen.
  std::vector<Box> texts, frames;
  for (const DrawLists::TextBox& t : lists.texts) {
    const Box b{t.lo, t.hi, t.object ? t.object->name : std::string()};
    if (!overlap(b, window, 0.0f) || (modal && !within(t.object, modal))) continue;
    EXPECT_GE(t.pixelSize, least) << show(b) << " is too small to read";
    EXPECT_TRUE(inside(b, window, 0.5f)) << show(b) << " runs off the window";
    // glyph quads carry a little room for their soft edges
    const float slack = 0.25f * t.pixelSize;
    const Box frame{t.frameLo, t.frameHi, "its box"};
    EXPECT_TRUE(inside(b, frame, slack)) << show(b) << " runs out of " << show(frame);
    texts.push_back(b);
    frames.push_back(frame);
  }
  for (const char* name : shown)
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [&](const Box& b) { return b.name == name; }))
        << name << " is not on the window";
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(overlap(texts[i], texts[j], 2.0f))
          << show(texts[i]) << " lies over " << show(texts[j]);

  // Buttons and the panels that take clicks: they lie side by side or one wholly on another.
  std::vector<Box> buttons;
  for (const draw::HitRect& h : lists.hits) {
    Box b = buttonBox(h);
    if (!h.button) b.name = "a panel";
    if (overlap(b, window, 0.0f) && (!modal || within(h.object, modal))) buttons.push_back(b);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_TRUE(inside(buttons[i], window, 0.5f)) << show(buttons[i]) << " runs off the window";
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      // a button on a clickable box lies inside it; any other meeting is a fault
      if (inside(buttons[i], buttons[j], 0.5f) || inside(buttons[j], buttons[i], 0.5f)) continue;
      EXPECT_FALSE(overlap(buttons[i], buttons[j], 0.5f))
          << show(buttons[i]) << " lies over " << show(buttons[j]);
    }
    // a text meets a button only as its label, or on a box inside it
    for (size_t t = 0; t < texts.size(); ++t) {
      if (inside(frames[t], buttons[i], 0.5f)) continue;
      EXPECT_FALSE(overlap(texts[t], buttons[i], 2.0f))
          << show(texts[t]) << " lies under " << show(buttons[i]);
    }
  }
}

// The box holding `first` and `last` (texts drawn in the last frame, the first above the last) is
// no more than 40 % empty from the top of the one to the foot of the other.
void expectFilled(const Window& w, const ObjectRef& first, const ObjectRef& last) {
  const DrawLists::TextBox* top = nullptr;
  const DrawLists::TextBox* foot = nullptr;
  for (const DrawLists::TextBox& t : w.lists().texts) {
    if (t.object == first) top = &t;
    if (t.object == last) foot = &t;
  }
  ASSERT_TRUE(top && foot) << first->name << " or " << last->name << " is not drawn";
  const float box = top->frameHi.y - top->frameLo.y;
  const float used = top->hi.y - foot->lo.y;
  EXPECT_GE(used, 0.6f * box) << first->name << "'s box is " << box << " pixels tall for " << used
                              << " pixels of text";
}

// Nothing of the box `root` (its panel, its buttons, its texts) lies over `keep`.
void expectClearOf(const Window& w, const GameObject* root, const Box& keep, const char* what) {
  SCOPED_TRACE(what);
  const Box window{{0, 0}, w.pixels(), "window"};
  for (const DrawLists::TextBox& t : w.lists().texts) {
    if (!within(t.object, root)) continue;
    const Box frame{t.frameLo, t.frameHi, t.object->name + "'s box"};
    if (!overlap(frame, window, 0.0f)) continue;
    EXPECT_FALSE(overlap(frame, keep, 0.0f)) << show(frame) << " covers " << show(keep);
  }
}

// Shows the menu box `box` page by page, turned by its 次へ button (`name`: its part of the
// buttons' names), from its first page to its last: every page fits and reads and leaves the
// controlled unit and its neighbours in view, where the open menu frames them. Returns the
// names of the texts seen on any page; `glyphs` counts the characters of `text` drawn on them.
std::set<std::string> everyPage(Window& w, GameObject* box, const std::string& name,
                                const std::string& state, const GameObject* text = nullptr,
                                int* glyphs = nullptr) {
  std::set<std::string> seen;
  Pager* pager = box ? box->get<Pager>() : nullptr;
  EXPECT_NE(pager, nullptr) << state;
  if (!pager) return seen;
  EXPECT_EQ(pager->page, 0) << state << " does not open on its first page";
  const Box window{{0, 0}, w.pixels(), "window"};
  for (int page = 0; page < 40; ++page) {
    const std::string at = state + ", page " + std::to_string(page + 1);
    checkFrame(w, at, {});
    expectClearOf(w, box, w.mustStayInView(), at.c_str());
    for (const DrawLists::TextBox& t : w.lists().texts) {
      if (!within(t.object, box) || !overlap({t.lo, t.hi, ""}, window, 0.0f)) continue;
      seen.insert(t.object->name);
      if (glyphs && t.object.get() == text) *glyphs += t.glyphs;
    }
    if (pager->page + 1 >= pager->pages) break;
    w.press(("Btm" + name + "次へ").c_str(), 0.1);
    EXPECT_EQ(pager->page, page + 1) << at;
  }
  return seen;
}

void expectNothingOf(const Window& w, const GameObject* root, const char* what);

class LayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutTest, EveryStateFitsTheWindowAndReads) {
  Window w(GetParam().shape, GetParam().uiSize);
  ASSERT_TRUE(w.ready());
  Ui& ui = w.ui();

  w.play(2.5);  // the achievement box slides in at start
  ASSERT_TRUE(w.lists().camera.found);
  // A window too small for the achievement box beside the unit at the larger sizes gives it the
  // goal's place, the goal coming back when it is closed; any other shows both.
  const Shape& shape = GetParam().shape;
  const bool goalWaits = !w.drawn("TextMission");
  if (goalWaits) {
    EXPECT_TRUE(GetParam().uiSize > 0 && std::min(shape.css.x, shape.css.y) < 700.0f)
        << "the goal gave way to the achievement box on a window with room for both";
    checkFrame(w, "playing", {"TextAchievement"});
  } else {
    checkFrame(w, "playing", {"TextMission", "TextMissionDis", "TextAchievement"});
  }
  // A finished mission's headline is the achievement's longest, with its rate under it, and a
  // change of weather the longest message; the tile offers a switch of control.
  ui.CheckMission("岬");
  ui.SetMessage("天候変化", Ref<Unit>(w.controlled()));
  Hex* tile = w.controlled()->SlotHexEnter.get();
  ASSERT_NE(tile, nullptr);
  tile->SlotUnit拠点済 = Ref<Unit>(w.controlled());
  ui.BtmSwich表示();
  w.play(1.2);
  checkFrame(w, "a mission done",
             {"TextAchievement", "TextAchievement達成率", "TextMessage", "TextBtmSwich"});
  const Box unit = w.mustStayInView();
  ASSERT_LT(unit.lo.x, unit.hi.x);
  bool boxSeen = false;
  for (const draw::HitRect& h : w.lists().hits) {
    if (!h.button || h.object != ui.BoxAchievement.object()) continue;
    boxSeen = true;
    EXPECT_FALSE(overlap(buttonBox(h), unit, 0.0f))
        << show(buttonBox(h)) << " covers " << show(unit);
  }
  EXPECT_TRUE(boxSeen) << "the achievement box did not come in";
  // Closed, the achievement box leaves the goal on the window, as tall as its texts.
  w.press("btmAchievement閉じる", 1.2);
  checkFrame(w, "the achievement box closed", {"TextMission", "TextMissionDis"});
  expectFilled(w, w.ui().TextMission.object(), w.ui().TextMissionDis.object());

  // The save's notice box, with its longest text, over all of that. Where there is room it
  // keeps off everything else and off the unit's neighbours; a window as short as 640x360 has
  // none, and the box lies over the other boxes there, but never over the unit itself.
  const bool shortWindow = shape.css.y < 400.0f;
  ui.ShowSaveNotice(SaveNotice::NoSpace);
  w.play(0.1);
  const GameObject* notice = ui.Canvasゲーム->findChild(Ui::kNoticeBox).get();
  ASSERT_NE(notice, nullptr);
  checkFrame(w, "a save notice", {"Text保存の知らせ", "TextBtm保存の知らせ閉じる"}, notice);
  expectClearOf(w, notice, w.unitOnScreen(), "the save notice");
  if (!shortWindow) {
    checkFrame(w, "a save notice among the rest", {"TextMission", "TextBtmSwich"});
    expectClearOf(w, notice, unit, "the save notice");
  }
  // A text too long for the place the box has goes page by page at its own size, turned by the
  // box's 次へ, every line of it on a page.
  Pager* noticePages = notice->get<Pager>();
  ASSERT_NE(noticePages, nullptr);
  EXPECT_EQ(noticePages->page, 0) << "the save notice does not open on its first page";
  const GameObject* noticeText = notice->findChild("Text保存の知らせ").get();
  const Box window{{0, 0}, w.pixels(), "window"};
  int noticeGlyphs = 0;
  for (int page = 0; page < 20; ++page) {
    const std::string at = "the save notice, page " + std::to_string(page + 1);
    if (page > 0) {
      checkFrame(w, at, {"Text保存の知らせ", "TextBtm保存の知らせ閉じる"}, notice);
      expectClearOf(w, notice, w.unitOnScreen(), at.c_str());
      if (!shortWindow) expectClearOf(w, notice, unit, at.c_str());
    }
    for (const DrawLists::TextBox& t : w.lists().texts)
      if (t.object.get() == noticeText && overlap({t.lo, t.hi, ""}, window, 0.0f))
        noticeGlyphs += t.glyphs;
    if (noticePages->page + 1 >= noticePages->pages) break;
    w.press("Btm保存の知らせ次へ", 0.1);
    EXPECT_EQ(noticePages->page, page + 1) << at;
  }
  EXPECT_EQ(noticeGlyphs, w.glyphsOf(*noticeText)) << "the save notice's pages leave lines out";
  ::testing::Test::RecordProperty("noticePages", noticePages->pages);
  // A tap or a click on its button lands on the button, whatever lies under the box.
  bool closeSeen = false;
  for (const draw::HitRect& h : w.lists().hits) {
    if (!h.button || h.object->name != Ui::kNoticeClose) continue;
    closeSeen = true;
    const Box b = buttonBox(h);
    EXPECT_EQ(SceneGatherer::hitTest(w.lists(), (b.lo + b.hi) * 0.5f, nullptr).get(),
              h.object.get());
  }
  EXPECT_TRUE(closeSeen) << "the notice box has no button to close it";
  w.press(Ui::kNoticeClose, 0.1);
  expectNothingOf(w, notice, "the closed notice box");
  // (a message line that gave the box its place comes back with it closed)
  EXPECT_TRUE(w.drawn("TextMessage")) << "the message line did not come back";

  // (a short window gives it the headlines alone)
  auto expectNoticeLine = [&](const char* page) {
    int lines = 0;
    for (const DrawLists::TextBox& t : w.lists().texts)
      lines += t.object && t.object->name.rfind("Text保存の知らせメニュー", 0) == 0;
    EXPECT_EQ(lines, 1) << "the save's notice is not on " << page;
  };
  // The menu: each box, page by page, the save's notice standing at the top of every page, where
  // the camera frames the unit beside or under them.
  w.press("Btmメニュー");
  checkFrame(w, "the guide", {"Text操作説明", "TextBtm動画ダッシュ"});
  expectNoticeLine("the guide");
  GameObject* guide = ui.BOX_操作説明.object().get();
  GameObject* guideText = guide->findChild("Text操作説明").get();
  int guideGlyphs = 0;
  everyPage(w, guide, "操作説明", "the guide", guideText, &guideGlyphs);
  EXPECT_EQ(guideGlyphs, w.glyphsOf(*guideText)) << "the guide's pages leave lines out";
  w.press("Btmアイテム");
  expectNoticeLine("the items");
  GameObject* items = ui.BOX_アイテム.object().get();
  int itemGlyphs = 0;
  const std::set<std::string> itemTexts =
      everyPage(w, items, "アイテム", "the items", ui.Textアイテム.object().get(), &itemGlyphs);
  EXPECT_EQ(itemTexts.count("Textアイテム"), 1u);
  EXPECT_EQ(itemGlyphs, w.glyphsOf(*ui.Textアイテム.object()))
      << "the items' pages leave lines out";
  if (items->get<Pager>()->pages == 1)
    expectFilled(w, ui.Textアイテム.object(), ui.Textアイテム.object());
  w.press("Btm設定");
  expectNoticeLine("the settings");
  GameObject* settings = ui.Canvasメニュー->findChild("BOX_設定").get();
  const std::set<std::string> settingTexts = everyPage(w, settings, "設定", "the settings");
  for (const char* name : {"Text音量", "Text消音", "TextBtm文字大", "TextBtm新しいゲーム",
                           "TextBtm書き出す", "TextBtm読み込む", "Text保存先"})
    EXPECT_EQ(settingTexts.count(name), 1u) << name << " is on no page of the settings";
  // back, page by page, to the new game's button
  for (int turns = 0; !w.drawn("TextBtm新しいゲーム") && turns < 40; ++turns) {
    const int page = settings->get<Pager>()->page;
    ASSERT_GT(page, 0) << "the new game's button is on no page before this one";
    w.press("Btm設定前へ", 0.1);
    EXPECT_EQ(settings->get<Pager>()->page, page - 1);
  }
  w.press("Btm新しいゲーム", 0.0);
  checkFrame(w, "the new game's confirmation", {"Text確認", "TextBtm新しいゲーム確定"},
             ui.Canvasメニュー->findChild("BOX_設定/Box確認").get());
  w.press("Btm新しいゲームやめる", 0.0);
  w.bringWorld();
  checkFrame(w, "the imported world's confirmation",
             {"Text読込確認", "TextBtm読込置き換える", "TextBtm読込やめる"},
             ui.Canvasメニュー->findChild("BOX_設定/Box読込確認").get());
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Shape& s : kShapes)
    for (int size = 0; size < Settings::kUiSizes; ++size) cases.push_back({s, size});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                           return std::string(info.param.shape.name) + "_size" +
                                  std::to_string(info.param.uiSize);
                         });

// The size buttons reach the picture at once, and at every shape, the smallest windows included,
// each step draws the goal and the guide at least 15 % larger than the last: a window too small
// for the larger sizes pages its boxes instead of falling back to a smaller size.
TEST(LayoutSizeTest, TheSizeButtonsScaleTheInterface) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    Window w(s, 1);
    ASSERT_TRUE(w.ready());
    w.play(2.5);
    w.press("btmAchievement閉じる", 1.2);  // the goal in view whatever the size
    float lastGoal = 0.0f, lastGuide = 0.0f;
    std::string sizes;
    for (const char* step : {"Btm文字小", "Btm文字中", "Btm文字大"}) {
      w.press("Btmメニュー", 0.0);
      w.press("Btm設定", 0.0);
      w.press(step, 0.0);
      w.press("Btm操作説明", 0.6);
      const float guide = w.cssSizeOf(w.ui().BOX_操作説明->gameObject().findChild("Text操作説明"));
      w.press("Btmメニュー閉じる", 0.0);
      const float goal = w.cssSizeOf(w.ui().TextMission.object());
      ASSERT_GT(goal, 0.0f) << "the goal is not drawn after " << step;
      ASSERT_GT(guide, 0.0f) << "the guide is not drawn after " << step;
      EXPECT_GE(goal, lastGoal * 1.15f) << "the goal after " << step;
      EXPECT_GE(guide, lastGuide * 1.15f) << "the guide after " << step;
      lastGoal = goal;
      lastGuide = guide;
      sizes += (sizes.empty() ? "" : ", ") + std::to_string(int(std::lround(goal * 10))) + "/" +
               std::to_string(int(std::lround(guide * 10)));
    }
    // the goal's and the guide's text heights in tenths of a CSS pixel, for the record
    ::testing::Test::RecordProperty(s.name, sizes);
  }
}

// Nothing of a box that was closed or slid away is left on the window, or under a finger, after
// the window changes its shape: a box sent off to the left at a narrow width used to come back
// into a wider window.
struct TurnCase {
  const char* name;
  Shape from, to;
  double turnAfter;  // seconds after the close: the box still sliding away, or at rest
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class TurnTest : public ::testing::TestWithParam<TurnCase> {};

// Whether anything of `root` is drawn on the window of `w` or takes a tap there, through the
// hit testing the front ends use for taps.
void expectNothingOf(const Window& w, const GameObject* root, const char* what) {
  SCOPED_TRACE(what);
  const Box window{{0, 0}, w.pixels(), "window"};
  for (const DrawLists::TextBox& t : w.lists().texts) {
    if (!within(t.object, root)) continue;
    EXPECT_FALSE(overlap({t.lo, t.hi, ""}, window, 0.0f)) << t.object->name << " is on the window";
  }
  for (const draw::HitRect& h : w.lists().hits) {
    if (!within(h.object, root)) continue;
    EXPECT_FALSE(overlap(buttonBox(h), window, 0.0f)) << show(buttonBox(h)) << " is on the window";
  }
  int hits = 0;
  for (float y = 1.0f; y < w.pixels().y; y += 6.0f)
    for (float x = 1.0f; x < w.pixels().x; x += 6.0f)
      if (within(SceneGatherer::hitTest(w.lists(), {x, y}, nullptr), root)) ++hits;
  EXPECT_EQ(hits, 0) << "taps still reach it";
}

TEST_P(TurnTest, ClosedBoxesStayOffTheWindow) {
  const TurnCase& c = GetParam();
  Window w(c.from, 1);
  ASSERT_TRUE(w.ready());
  Ui& ui = w.ui();
  w.play(2.5);
  w.press("btmAchievement閉じる", c.turnAfter);
  w.reshape(c.to);
  w.play(1.5);
  expectNothingOf(w, ui.BoxAchievement.object().get(), "the achievement box");

  // The guide slid away for the items, and the items for the settings.
  w.reshape(c.from);
  w.play(0.1);
  w.press("Btmメニュー");
  w.press("Btmアイテム", c.turnAfter);
  w.reshape(c.to);
  w.play(1.0);
  expectNothingOf(w, ui.BOX_操作説明.object().get(), "the guide");
  w.reshape(c.from);
  w.press("Btm設定", c.turnAfter);
  w.reshape(c.to);
  w.play(1.0);
  expectNothingOf(w, ui.BOX_アイテム.object().get(), "the items");
  expectNothingOf(w, ui.BOX_操作説明.object().get(), "the guide");
  w.press("Btmアイテム", c.turnAfter);
  w.reshape(c.from);
  w.play(1.0);
  expectNothingOf(w, ui.Canvasメニュー->findChild("BOX_設定").get(), "the settings");
}

const Shape kPhoneUpright{"phone_390x844_dpr3", {390, 844}, 3.0f, true};
const Shape kPhoneSideways{"phone_844x390_dpr3", {844, 390}, 3.0f, true};

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnTest,
    ::testing::Values(TurnCase{"phone_turned", kPhoneUpright, kPhoneSideways, 1.5},
                      TurnCase{"phone_turned_while_sliding", kPhoneUpright, kPhoneSideways, 0.2},
                      TurnCase{"portrait_to_fhd", kShapes[3], kShapes[2], 1.5},
                      TurnCase{"small_to_fhd", kShapes[0], kShapes[2], 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavuli

#endif
