#include "game/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui_model.h"
#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"

namespace tavuli {

namespace {

constexpr float kMargin = 24.0f;                   // from the window's edges
constexpr float kGap = 16.0f;                      // between neighbouring boxes
constexpr glm::vec2 kCornerButton{150.0f, 60.0f};  // the menu button and the menu's close button
constexpr glm::vec2 kSwitchButton{230.0f, 104.0f};
constexpr float kTabHeight = 56.0f;
constexpr float kTabWidest = 220.0f;
constexpr float kTabNarrowest = 116.0f;  // below this the tabs go on a row of their own
constexpr float kPanelWidest = 900.0f;
constexpr glm::vec2 kAchievementLargest{560.0f, 210.0f};
constexpr float kAchievementTop = 190.0f;  // below the top edge, clear of the menu button
constexpr float kGoalWidest = 340.0f;
constexpr float kGoalNarrowest = 240.0f;  // beside the menu button; else under it
constexpr float kInset = 16.0f;           // of a box's texts from its edges
// The controlled unit and its six neighbours with a unit standing on each, as the landscape
// framing shows them: from the window's middle, in parts of its height.
constexpr float kUnitAcross = 0.26f;  // to either side
constexpr float kUnitAbove = 0.19f;   // up to the tops of the units on the row behind
constexpr float kUnitBelow = 0.13f;   // down to the feet of the row in front
constexpr float kRowHeight = 56.0f;
constexpr float kRowPitch = 58.0f;  // of the settings' rows where the box is as tall as they need
constexpr float kRowAir = 8.0f;     // between them

RectTransform* rect(GameObject* o) {
  return o ? o->get<RectTransform>() : nullptr;
}

GameObject* child(GameObject* parent, const char* path) {
  return parent ? parent->findChild(path).get() : nullptr;
}

void setSize(GameObject* o, glm::vec2 size) {
  if (RectTransform* r = rect(o)) r->sizeDelta = size;
}

// A button and the label that fills it.
void setButtonSize(GameObject* o, glm::vec2 size) {
  setSize(o, size);
  if (!o) return;
  for (const ObjectRef& c : o->children())
    if (c && c->get<UiText>()) setSize(c.get(), size);
}

// A long text in a box that may come out small shrinks to the smallest readable size first.
void mayShrink(GameObject* o) {
  if (UiText* t = o ? o->get<UiText>() : nullptr) t->minFontSize = kSmallestFontSize;
}

void put(GameObject* o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 at) {
  if (RectTransform* r = rect(o)) {
    r->anchor = anchor;
    r->pivot = pivot;
    r->anchoredPosition = at;
  }
}

// A rectangle of the canvas, in layout units from its top-left corner.
struct Area {
  float left = 0, top = 0, right = 0, bottom = 0;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

// Where the controlled unit and its six neighbouring tiles stand: around the middle of the
// window, where the camera keeps the unit. Sized from the window's shorter side as the landscape
// framing shows them with that side as its height (the tiles there are largest for the side):
// a camera that shows more of the world on an upright window makes them smaller, never larger,
// so this needs nothing from the camera and stays clear of the unit's neighbours at any framing
// that keeps the unit in the middle and the row's tiles on the window.
Area unitArea(glm::vec2 units) {
  const float side = std::min(units.x, units.y);
  const glm::vec2 mid = units * 0.5f;
  return {mid.x - kUnitAcross * side, mid.y - kUnitAbove * side, mid.x + kUnitAcross * side,
          mid.y + kUnitBelow * side};
}

// The height `text` takes at its own size in a box `width` wide (`otherwise` with no measure).
float textHeight(TextMeasure* measure, const UiText* text, float width, float otherwise) {
  if (!measure || !text) return otherwise;
  if (text->text.empty()) return 0.0f;
  return measure->measure(text->text, text->fontSize, text->wrap ? width : 0.0f).y;
}

float textWidth(TextMeasure* measure, const UiText* text, float otherwise) {
  if (!measure || !text || text->text.empty()) return otherwise;
  return measure->measure(text->text, text->fontSize, 0.0f).x;
}

UiText* textOf(GameObject* o) {
  return o ? o->get<UiText>() : nullptr;
}

// The label of a button.
UiText* labelOf(GameObject* button) {
  if (!button) return nullptr;
  for (const ObjectRef& c : button->children())
    if (UiText* t = c ? c->get<UiText>() : nullptr) return t;
  return nullptr;
}

// The goal's place: its box at the top left, beside the menu button or under it.
struct GoalPlace {
  float top = 0, width = 0, foot = 0;
};

// The goal at the top left, beside the menu button or, on a narrow canvas, under it, as tall as
// its texts.
GoalPlace fitGoal(GameObject* mission, glm::vec2 units, TextMeasure* measure) {
  const float beside = units.x - 2.0f * kMargin - kCornerButton.x - kGap;
  const bool under = beside < kGoalNarrowest;
  const float width = under ? units.x - 2.0f * kMargin : std::min(kGoalWidest, beside);
  const float top = under ? kMargin + kCornerButton.y + kGap : kMargin;
  const float more = width < kGoalWidest ? 40.0f : 0.0f;  // its text wraps onto more lines
  const float inner = width - 2.0f * kInset;
  GameObject* title = child(mission, "TextMission");
  GameObject* text = child(mission, "TextMissionDis");
  // a long goal runs on in a second line rather than out of the box
  if (UiText* t = textOf(title)) t->wrap = true;
  const float titleHeight = std::max(textHeight(measure, textOf(title), inner, 40.0f), 1.0f);
  const float textHeight_ = textHeight(measure, textOf(text), inner, 86.0f + more);
  const float height = kInset + titleHeight + 10.0f + textHeight_ + kInset;
  put(mission, {0, 1}, {0, 1}, {kMargin, -top});
  setSize(mission, {width, height});
  put(title, {0, 1}, {0, 1}, {kInset, -kInset});
  setSize(title, {inner, titleHeight});
  put(text, {0, 1}, {0, 1}, {kInset, -(kInset + titleHeight + 10.0f)});
  setSize(text, {inner, textHeight_});
  return {top, width, top + height};
}

// The achievement box's contents at a width: its two buttons side by side or one above the
// other, and the heights of its texts and of the whole.
struct AchievementSize {
  float width = 0, textWidth = 0, each = 0;
  bool stacked = false;
  float headline = 0, rate = 0, height = 0;
};

constexpr float kAchievementButtonHeight = 52.0f;
constexpr float kMessageHeight = 92.0f;

AchievementSize sizeAchievement(Ui& ui, float width, bool landscape, TextMeasure* measure) {
  GameObject* box = ui.BoxAchievement.object().get();
  AchievementSize a;
  a.width = width;
  const float closeRoom = 128.0f;  // the close button's corner, kept on both sides
  a.textWidth = width - closeRoom;
  // The two buttons side by side when their labels fit so, else one above the other.
  const float label =
      std::max(textWidth(measure, labelOf(child(box, "btmAchievementシェア")), 120.0f),
               textWidth(measure, labelOf(child(box, "btmAchievementレビュー")), 168.0f));
  a.each = std::min(190.0f, (width - 3.0f * 12.0f) * 0.5f);
  // (in a landscape window side by side, their labels shrinking where the box is narrow)
  a.stacked = !landscape && (measure ? label + 16.0f > a.each : width < 440.0f);
  const float buttons =
      a.stacked ? 2.0f * kAchievementButtonHeight + 8.0f : kAchievementButtonHeight;
  // at least as tall as the close button in its corner, which the buttons keep under
  a.headline = std::max(
      textHeight(measure, ui.TextAchievement.get(), a.textWidth, a.stacked ? 90.0f : 70.0f), 48.0f);
  a.rate = textHeight(measure, ui.TextAchievement達成率.get(), a.textWidth, 36.0f);
  a.height = kInset + a.headline + (a.rate > 0 ? 6.0f + a.rate : 0.0f) + 12.0f + buttons + kInset;
  return a;
}

// What the game canvas asks of the camera (where the controlled unit is framed, in halves of
// the window from its middle, right and up) and where its boxes came to lie, for the save's
// notice box to keep clear of them.
struct GameFit {
  float messageTop = 0.0f;  // the top of the message line, from the window's foot
  glm::vec2 unitAt{0.0f};
  Area message;           // the message line
  float goalFoot = 0.0f;  // the foot of the goal, from the window's top
  Area achievement;       // where the achievement box rests on the window
};

// The goal, the message above the switch button when they would meet, and the achievement box,
// which keeps off the controlled unit and its neighbours. A window too small for the box beside
// them at the player's size (the smallest windows at the larger sizes) gives the box the goal's
// place, the goal waiting until it is closed; a landscape one then frames the unit to the right
// of that place and the message under it.
GameFit fitGameCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure) {
  const float w = units.x, h = units.y;
  const Area unit = unitArea(units);
  GameObject* mission = child(&canvas, "BoxMission");
  const GoalPlace goal = fitGoal(mission, units, measure);
  const float goalFoot = goal.foot;

  GameObject* box = ui.BoxAchievement.object().get();
  GameObject* share = child(box, "btmAchievementシェア");
  GameObject* review = child(box, "btmAchievementレビュー");
  // Landscape: at the right of the unit's neighbours, between the menu button and the switch
  // button. Portrait: across the window, between the goal and the unit's neighbours where there
  // is room, else under them.
  const float right = w - kMargin - unit.right - kGap;
  const bool landscape = w >= h;
  AchievementSize a =
      sizeAchievement(ui, std::min(kAchievementLargest.x, landscape ? right : w - 2.0f * kMargin),
                      landscape, measure);
  // A landscape window too short for the box between the menu button and the switch button
  // (640x360): the headline gets the room there is and shrinks into it.
  const float room = h - (kMargin + kCornerButton.y + kGap) - (kMargin + kSwitchButton.y + kGap);
  if (landscape && a.height > room) {
    const float cut = std::min(a.height - room, a.headline - 48.0f);
    a.headline -= cut;
    a.height -= cut;
  }
  float top = kAchievementTop;
  if (landscape) {
    if (top + a.height + kMargin + kSwitchButton.y + kGap > h)
      top = kMargin + kCornerButton.y + kGap;
  }
  // Upright, under the goal; where the unit's neighbours begin too soon for it, the unit is
  // framed lower, under the box, while the message over the switch button leaves it room; else
  // the box goes under them.
  float lower = 0.0f;  // of the unit, while the box is in
  if (!landscape) {
    top = std::max(kMargin + kCornerButton.y + kGap, goalFoot + kGap);
    if (top + a.height > unit.top - kGap) {
      const float down = top + a.height + kGap - unit.top;
      const float messageTop = h - (kMargin + kSwitchButton.y + kGap + kMessageHeight);
      if (unit.bottom + down + kGap <= messageTop)
        lower = down;
      else
        top = unit.bottom + kGap;
    }
  }
  const float aboveUnit = unit.top - kGap - (goalFoot + kGap);
  // Too crowded: beside the unit the headline has no room even at its least size, or under it
  // the box leaves none for the message over the switch button.
  bool crowded = false;
  if (landscape) {
    const UiText* headline = ui.TextAchievement.get();
    const float least =
        measure && headline && !headline->text.empty()
            ? measure->measure(headline->text, kSmallestFontSize, std::max(a.textWidth, 1.0f)).y
            : 0.0f;
    crowded = a.textWidth < 110.0f || least > a.headline + 0.5f;
  } else {
    crowded = top > unit.top && aboveUnit < kMessageHeight &&
              top + a.height + kGap + kMessageHeight + kGap + kSwitchButton.y + kMargin > h;
  }
  // the goal waits while the box stands in its place: from its slide in until it slid away
  const RectTransform* boxRect = rect(box);
  const bool boxIn = boxRect && std::abs(boxRect->anchoredPosition.x) < w;
  float left = w - kMargin - a.width;  // of the box, from the canvas's left edge
  GameFit fit;
  if (lower > 0.0f && boxIn) fit.unitAt = {0.0f, -2.0f * lower / h};
  if (crowded) {
    // (clear of the switch button in the corner under it)
    const float beside = std::min(goal.width, w - 2.0f * kMargin - kSwitchButton.x - kGap);
    // its buttons side by side, their labels shrinking, to keep it short
    a = sizeAchievement(ui, landscape ? beside : w - 2.0f * kMargin, true, measure);
    top = goal.top;
    left = kMargin;
    // the unit just right of the goal's place, as near the middle as that allows
    const float across = unit.right - w * 0.5f;
    const float x = std::max(w * 0.5f, kMargin + std::max(goal.width, a.width) + kGap + across);
    // upright, under the box where it comes down to the unit's neighbours
    const float y = std::max(h * 0.5f, top + a.height + kGap + (h * 0.5f - unit.top));
    if (landscape)
      fit.unitAt = {x / w * 2.0f - 1.0f, 0.0f};
    else if (boxIn)
      fit.unitAt = {0.0f, 1.0f - y / h * 2.0f};
  }
  if (mission && mission->activeSelf() == (crowded && boxIn))
    mission->SetActive(!crowded || !boxIn);
  const float boxBottom = h - top - a.height;  // from the window's foot
  fit.goalFoot = goalFoot;
  fit.achievement = {left, top, left + a.width, top + a.height};

  if (GameObject* message = child(&canvas, "TextMessage")) {
    // Where it would meet the switch button, it narrows to pass beside it in a landscape window
    // (above would be over the unit) and rises over it in a portrait one; where the achievement
    // box comes down beside it, it keeps to the unit's band.
    constexpr float kHeight = kMessageHeight;
    float across = std::min(560.0f, w - 2.0f * kMargin);
    const float besideSwitch = 2.0f * (w * 0.5f - kMargin - kSwitchButton.x - kGap);
    float y = 140.0f, x = 0.0f;
    if (across > besideSwitch) {
      if (w >= h && besideSwitch >= 240.0f)
        across = besideSwitch;
      else
        y = kMargin + kSwitchButton.y + kGap + kHeight * 0.5f;
    }
    if (landscape && crowded) {
      // at the foot, between the left edge and the switch button, under the goal's place
      across = std::min(560.0f, w - 2.0f * kMargin - kSwitchButton.x - kGap);
      x = kMargin + across * 0.5f - w * 0.5f;
      y = kMargin + kHeight * 0.5f;
    } else if (landscape && box && y + kHeight * 0.5f + kGap > boxBottom) {
      across = std::min(across, 2.0f * (w * 0.5f - kMargin - a.width - kGap));
    }
    // An upright window whose achievement box came down under the unit to meet it: the message
    // goes up between the goal and the unit, where the box found no room.
    if (!landscape && box && top > unit.top && y + kHeight * 0.5f + kGap > boxBottom &&
        aboveUnit >= kHeight)
      y = h - (goalFoot + kGap + aboveUnit * 0.5f);
    setSize(message, {across, kHeight});
    mayShrink(message);
    if (RectTransform* r = rect(message)) r->anchoredPosition = {x, y};
    fit.messageTop = y + kHeight * 0.5f;
    const float middle = w * 0.5f + x;
    fit.message = {middle - across * 0.5f, h - fit.messageTop, middle + across * 0.5f,
                   h - fit.messageTop + kHeight};
  }

  if (!box) return fit;
  const float width = a.width, height = a.height, textWidth_ = a.textWidth, each = a.each;
  if (RectTransform* r = rect(box)) {
    r->sizeDelta = {width, height};
    r->pivot = {(w - left) / width, (top + height) / height};
  }
  if (GameObject* t = ui.TextAchievement.object().get()) {
    put(t, {0.5f, 1}, {0.5f, 1}, {0, -kInset});
    setSize(t, {textWidth_, a.headline});
    mayShrink(t);
  }
  if (GameObject* t = ui.TextAchievement達成率.object().get()) {
    setSize(t, {textWidth_, std::max(a.rate, 1.0f)});
    put(t, {0.5f, 1}, {0.5f, 1}, {0, -(kInset + a.headline + 6.0f)});
  }
  if (a.stacked) {
    const glm::vec2 size(std::min(240.0f, width - 40.0f), kAchievementButtonHeight);
    setButtonSize(share, size);
    setButtonSize(review, size);
    put(share, {0.5f, 0}, {0.5f, 0}, {0, kInset + size.y + 8.0f});
    put(review, {0.5f, 0}, {0.5f, 0}, {0, kInset});
  } else {
    // side by side, narrower in a narrow box, where their labels may run on in two lines
    setButtonSize(share, {each, kAchievementButtonHeight});
    setButtonSize(review, {each, kAchievementButtonHeight});
    put(share, {0.5f, 0}, {0.5f, 0}, {-(each * 0.5f + 6.0f), kInset});
    put(review, {0.5f, 0}, {0.5f, 0}, {each * 0.5f + 6.0f, kInset});
  }
  for (GameObject* b : {share, review}) {
    if (UiText* t = labelOf(b)) {
      t->wrap = true;
      t->minFontSize = kSmallestFontSize;
    }
  }
  return fit;
}

// The stick's corner at the window's bottom left, in window pixels up and across, as the front
// ends place it (draw/stick.cpp): 212 at 1280x720, growing with the window's area.
float stickReach(glm::vec2 viewport) {
  return 212.0f * std::sqrt(viewport.x * viewport.y / (1280.0f * 720.0f));
}

constexpr float kNoticeWidest = 560.0f;
// The menu's line tells the whole of a standing notice on a window this tall, in layout units;
// a shorter one keeps its room for the pages, and the line gives the headlines alone.
constexpr float kNoticeLineWholeFrom = 700.0f;
constexpr float kNoticeInRowNarrowest = 150.0f;
constexpr float kNoticeNarrowest = 220.0f;
constexpr glm::vec2 kNoticeButton{200.0f, 52.0f};
// The controlled unit alone (not its neighbours), from the window's middle in parts of its
// shorter side: what even a box with no better place leaves in view.
constexpr float kUnitSelfAcross = 0.09f;
constexpr float kUnitSelfAbove = 0.13f;
constexpr float kUnitSelfBelow = 0.06f;

// `a` less the band `cut` covers across it: the larger part left above or below it.
Area outside(const Area& a, const Area& cut) {
  if (cut.right <= a.left || cut.left >= a.right || cut.bottom <= a.top || cut.top >= a.bottom)
    return a;
  Area above = a, below = a;
  above.bottom = std::min(a.bottom, cut.top - kGap);
  below.top = std::max(a.top, cut.bottom + kGap);
  return above.height() >= below.height() ? above : below;
}

Area moved(Area a, glm::vec2 by) {
  return {a.left + by.x, a.top + by.y, a.right + by.x, a.bottom + by.y};
}

// The save's notice box, while it is open: where it keeps off the controlled unit and its
// neighbours and off every other box (beside the unit in a landscape window, above or under it
// in an upright one, on the side the achievement box leaves, else in the achievement box's
// place, which the notice takes from it), else, lying over the other boxes, where it keeps off
// the unit itself. The stick's corner stays free, so the unit can be steered with the box open.
// Where the text does not fit whole even at the least size, the message line waits for the box
// to close and leaves it its place; where it still does not, the text goes page by page at its
// own size, turned by the box's 前へ and 次へ beside its 閉じる.
void fitSaveNoticeBox(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure,
                      const GameFit& p, float stick) {
  GameObject* box = child(&canvas, Ui::kNoticeBox);
  GameObject* message = child(&canvas, "TextMessage");
  bool messageWaits = false;
  auto showMessage = [&] {
    if (message && message->activeSelf() == messageWaits) message->SetActive(!messageWaits);
  };
  if (!box || !box->activeSelf()) {
    showMessage();
    return;
  }
  GameObject* text = child(box, "Text保存の知らせ");
  GameObject* close = child(box, Ui::kNoticeClose);
  GameObject* before = child(box, "Btm保存の知らせ前へ");
  GameObject* after = child(box, "Btm保存の知らせ次へ");
  UiText* t = textOf(text);
  if (t) {
    t->firstLine = 0;
    t->lineCount = 0;
  }
  const float w = units.x, h = units.y;
  // where the camera frames the unit: off the middle while a box holds it aside
  const glm::vec2 shift(p.unitAt.x * w * 0.5f, -p.unitAt.y * h * 0.5f);
  const Area unit = moved(unitArea(units), shift);
  const float below = std::max({stick, kMargin + kSwitchButton.y, 0.0f}) + kGap;
  const float underCorner = kMargin + kCornerButton.y + kGap;
  const float chrome = 2.0f * kInset + kGap + kNoticeButton.y;  // all but the text
  // The height the box takes at `width`, its text at its own size or at the least one.
  bool least = false;
  auto textTall = [&](float width, float size) {
    if (!measure || !t || t->text.empty()) return 110.0f;
    return measure->measure(t->text, size, width - 2.0f * kInset).y;
  };
  auto needs = [&](float width) {
    return chrome + textTall(width, least ? kSmallestFontSize : (t ? t->fontSize : 0.0f));
  };
  const float line =
      measure && t ? std::max(measure->measure("あ", t->fontSize, 0.0f).y, 1.0f) : 0.0f;

  // Off the unit, its neighbours and the other boxes; the second is the achievement box's.
  // (Arrays, as every frame lays this out: a steady frame allocates nothing.) `whole` counts
  // the message line's place in, for a text that needs it.
  Area whole[2];
  if (w >= h) {
    whole[0] = {kMargin, p.goalFoot + kGap, unit.left - kGap, h - below};
    whole[1] = {unit.right + kGap, underCorner, w - kMargin, h - below};
  } else {
    const Area over{kMargin, p.goalFoot + kGap, w - kMargin, unit.top - kGap};
    const Area under{kMargin, unit.bottom + kGap, w - kMargin, h - below};
    const bool achievementOver = p.achievement.top < unit.top;
    whole[0] = achievementOver ? under : over;
    whole[1] = achievementOver ? over : under;
  }
  Area clear[2];
  for (int i = 0; i < 2; ++i) clear[i] = outside(whole[i], p.message);

  const glm::vec2 mid = units * 0.5f + shift;
  const float side = std::min(w, h);
  const Area self{mid.x - kUnitSelfAcross * side, mid.y - kUnitSelfAbove * side,
                  mid.x + kUnitSelfAcross * side, mid.y + kUnitSelfBelow * side};
  // over the other boxes: beside the unit itself, or above or under it
  const Area over[] = {{kMargin, kMargin, self.left - kGap, h - below},
                       {self.right + kGap, underCorner, w - kMargin, h - below},
                       {kMargin, underCorner, w - kMargin, self.top - kGap},
                       {kMargin, self.bottom + kGap, w - kMargin, h - below}};

  Area at{kMargin, kMargin, w - kMargin, h - kMargin};
  glm::vec2 size(std::min(kNoticeWidest, at.width()), 0.0f);
  size.y = std::min(needs(size.x), at.height());
  bool placed = false;
  const Area* chosen = nullptr;
  int perPage = 0, pages = 1;
  auto tryIn = [&](const Area& a) {
    const float across = std::min(kNoticeWidest, a.width());
    if (placed || across < kNoticeNarrowest) return;
    const float tall = needs(across);
    if (tall > a.height()) return;
    at = a;
    size = {across, tall};
    placed = true;
    chosen = &a;
  };
  // Page by page at its own size: in the place of `areas` that shows the most of it at once,
  // two lines a page at the least.
  auto pageIn = [&](const Area* areas, int count) {
    if (placed || line <= 0.0f) return;
    float best = 0.0f;
    for (int i = 0; i < count; ++i) {
      const Area& a = areas[i];
      const float across = std::min(kNoticeWidest, a.width());
      const int per = int(std::floor((a.height() - chrome) / line));
      if (across < kNoticeNarrowest || per < 2 || float(per) * across <= best) continue;
      const int lines = int(std::lround(textTall(across, t->fontSize) / line));
      best = float(per) * across;
      perPage = std::min(per, std::max(lines, 1));
      pages = (lines + perPage - 1) / perPage;
      at = a;
      size = {across, chrome + float(perPage) * line};
      chosen = &a;
    }
    placed = best > 0.0f;
  };
  // Better a smaller text clear of everything than one lying over the other boxes, and better
  // the message waiting than the notice paged.
  for (bool small : {false, true}) {
    least = small;
    for (const Area& a : clear) tryIn(a);
  }
  for (bool small : {false, true}) {
    least = small;
    for (const Area& a : whole) tryIn(a);
  }
  pageIn(clear, 2);
  pageIn(whole, 2);
  for (bool small : {false, true}) {
    least = small;
    for (const Area& a : over) tryIn(a);
  }
  pageIn(over, 4);
  if (!placed) {
    // Nowhere whole: the place off the unit with the most room, its text shrinking into it.
    float best = -1.0f;
    for (const Area& a : over) {
      const float across = std::min(kNoticeWidest, a.width());
      if (across < kNoticeNarrowest || a.height() <= 0) continue;
      const float room = std::min(a.height(), needs(across)) * across;
      if (room <= best) continue;
      best = room;
      at = a;
      size = {across, std::min(a.height(), needs(across))};
    }
  }
  messageWaits = chosen == &whole[0] || chosen == &whole[1];
  showMessage();
  // In the achievement box's place, the notice comes first: that box goes at once.
  GameObject* achievement = ui.BoxAchievement.object().get();
  RectTransform* slid = rect(achievement);
  if ((chosen == &clear[1] || chosen == &whole[1]) && slid && slid->anchoredPosition.x > -w) {
    ui.engine().tweens.KillAll(achievement->ref(), TweenKind::AnchorMove);
    slid->anchoredPosition.x = -2.0f * w;
  }
  const glm::vec2 corner((at.left + at.right - size.x) * 0.5f,
                         (at.top + at.bottom - size.y) * 0.5f);
  put(box, {0, 1}, {0, 1}, {corner.x, -corner.y});
  setSize(box, size);
  const float inner = size.x - 2.0f * kInset;
  put(text, {0.5f, 1}, {0.5f, 1}, {0, -kInset});
  setSize(text, {inner, std::max(1.0f, size.y - chrome)});
  Pager* pager = box->get<Pager>();
  if (pager) pager->setPages(pages);
  const bool paged = pages > 1;
  for (GameObject* o : {before, after})
    if (o && o->activeSelf() != paged) o->SetActive(paged);
  put(close, {0.5f, 0}, {0.5f, 0}, {0, kInset});
  if (!paged) {
    mayShrink(text);
    setButtonSize(close, {std::min(kNoticeButton.x, inner), kNoticeButton.y});
    return;
  }
  // a page turns rather than the text shrinking
  const int page = pager ? pager->page : 0;
  if (t) {
    t->minFontSize = 0.0f;
    t->firstLine = page * perPage;
    t->lineCount = perPage;
  }
  const float each = std::min(140.0f, (inner - 2.0f * kGap) / 3.0f);
  setButtonSize(close, {each, kNoticeButton.y});
  put(before, {0.5f, 0}, {0.5f, 0}, {-(each + kGap), kInset});
  put(after, {0.5f, 0}, {0.5f, 0}, {each + kGap, kInset});
  // the first page has none before it, the last none after: that button fades and takes no tap
  for (GameObject* o : {before, after}) {
    const bool on = o == before ? page > 0 : page + 1 < pages;
    setButtonSize(o, {each, kNoticeButton.y});
    if (UiButton* b = o ? o->get<UiButton>() : nullptr) b->interactable = on;
    if (UiText* l = labelOf(o)) l->color.a = on ? 1.0f : 0.35f;
  }
}

// One row of the settings box: its items left to right, each with its width.
struct Item {
  GameObject* object;
  float width;
  bool button;
};
using Row = std::vector<Item>;

// Where a row of another page waits: far above the window, neither seen nor under a finger.
constexpr float kOffPage = 1e5f;

void placeRow(const Row& row, float left, float y, float gap, float height) {
  float x = left;
  for (const Item& it : row) {
    if (!it.object) continue;
    put(it.object, {0.5f, 1.0f}, {0.0f, 1.0f}, {x, y});
    if (it.button)
      setButtonSize(it.object, {it.width, height});
    else
      setSize(it.object, {it.width, height});
    x += it.width + gap;
  }
}

constexpr float kSettingsGap = 12.0f;  // between the items of a row
constexpr float kSettingsTop = 40.0f;  // from the box's top to its first row
constexpr float kMeterWidth = 226.0f;  // the volume meter's ten marks at their size

// The settings' rows, top to bottom, for a box `inner` units wide inside its margins: four wide
// rows when it is wide enough, else narrower ones, the volume meter on a row of its own where
// its buttons leave it too little. More settings are more rows of this list. A row whose buttons
// this front end does not offer (fullscreen in a browser) is left out, heading and all.
std::vector<Row> settingsRows(GameObject* box, float inner) {
  auto at = [box](const char* name) { return child(box, name); };
  const float gap = kSettingsGap;
  const float heading = inner >= 800.0f ? 220.0f : 150.0f;
  const float meter = std::min(240.0f, inner - (heading + 64.0f + 64.0f + 160.0f + 4.0f * gap));
  std::vector<Row> rows;
  if (meter >= kMeterWidth) {
    rows = {{{at("Text音量見出し"), heading, false},
             {at("Btm音量下げる"), 64.0f, true},
             {at("Text音量"), meter, false},
             {at("Btm音量上げる"), 64.0f, true},
             {at("Btm消音"), 160.0f, true}},
            {{at("Text文字見出し"), heading, false},
             {at("Btm文字小"), 140.0f, true},
             {at("Btm文字中"), 140.0f, true},
             {at("Btm文字大"), 140.0f, true}},
            {{at("Text全画面見出し"), heading, false}, {at("Btm全画面"), 280.0f, true}},
            {{at("Btm新しいゲーム"), 300.0f, true}, {at("Btm終了"), 300.0f, true}},
            {{at("Btm書き出す"), 300.0f, true}, {at("Btm読み込む"), 300.0f, true}},
            {{at("Text保存先"), inner, false}}};
  } else {
    const float third = (inner - 2.0f * gap) / 3.0f;
    const float half = (inner - gap) / 2.0f;
    const float bar = inner - 2.0f * (56.0f + gap);
    const float mute = std::min(160.0f, half);
    rows = {{{at("Text音量見出し"), inner - mute - gap, false}, {at("Btm消音"), mute, true}}};
    if (bar >= kMeterWidth) {
      rows.push_back({{at("Btm音量下げる"), 56.0f, true},
                      {at("Text音量"), bar, false},
                      {at("Btm音量上げる"), 56.0f, true}});
    } else {
      rows.push_back({{at("Text音量"), inner, false}});
      rows.push_back({{at("Btm音量下げる"), half, true}, {at("Btm音量上げる"), half, true}});
    }
    const float screen = std::min(96.0f, inner * 0.3f);
    const std::vector<Row> more = {
        {{at("Text文字見出し"), inner, false}},
        {{at("Btm文字小"), third, true},
         {at("Btm文字中"), third, true},
         {at("Btm文字大"), third, true}},
        {{at("Text全画面見出し"), screen, false},
         {at("Btm全画面"), std::min(280.0f, inner - screen - gap), true}},
        {{at("Btm新しいゲーム"), half, true}, {at("Btm終了"), half, true}},
        {{at("Btm書き出す"), half, true}, {at("Btm読み込む"), half, true}},
        {{at("Text保存先"), inner, false}}};
    rows.insert(rows.end(), more.begin(), more.end());
  }
  std::vector<Row> shown;
  for (const Row& row : rows) {
    bool hasButtons = false, offered = false;
    for (const Item& it : row) {
      if (!it.button) continue;
      hasButtons = true;
      offered = offered || (it.object && it.object->activeSelf());
    }
    offered = offered || !hasButtons;
    for (const Item& it : row)
      if (!it.button && it.object && it.object->activeSelf() != offered)
        it.object->SetActive(offered);
    if (offered) shown.push_back(row);
  }
  return shown;
}

// A box's page buttons, 前へ and 次へ, with the page number between them, on a row `y` units over
// the box's foot; with one page they go.
struct PageRow {
  GameObject* before;
  GameObject* label;
  GameObject* after;
};

PageRow pageRow(GameObject* box, const std::string& name) {
  return {child(box, ("Btm" + name + "前へ").c_str()),
          child(box, ("Text" + name + "ページ").c_str()),
          child(box, ("Btm" + name + "次へ").c_str())};
}

// Cuts `box` into `pages` and lays its page row out; returns the page shown.
int fitPages(GameObject* box, const PageRow& row, int pages, float width, float y, float height) {
  Pager* pager = box ? box->get<Pager>() : nullptr;
  if (pager) pager->setPages(pages);
  const int page = pager ? pager->page : 0;
  const bool paged = pages > 1;
  for (GameObject* o : {row.before, row.label, row.after})
    if (o && o->activeSelf() != paged) o->SetActive(paged);
  if (!paged) return 0;
  const float button = std::min(140.0f, (width - 2.0f * kSettingsGap) / 3.0f);
  put(row.before, {0.5f, 0}, {0.5f, 0}, {-(button + kSettingsGap), y});
  setButtonSize(row.before, {button, height});
  put(row.after, {0.5f, 0}, {0.5f, 0}, {button + kSettingsGap, y});
  setButtonSize(row.after, {button, height});
  put(row.label, {0.5f, 0}, {0.5f, 0}, {0, y});
  setSize(row.label, {button, height});
  if (UiText* t = textOf(row.label))
    t->text = std::to_string(page + 1) + "/" + std::to_string(pages);
  // the first page has none before it, the last none after: that button fades and takes no tap
  auto offer = [](GameObject* button, bool on) {
    if (UiButton* b = button ? button->get<UiButton>() : nullptr) b->interactable = on;
    if (UiText* t = labelOf(button)) t->color.a = on ? 1.0f : 0.35f;
  };
  offer(row.before, page > 0);
  offer(row.after, page + 1 < pages);
  return page;
}

// The settings box `width` units wide and at most `most` tall, its rows cut into pages where
// they need more: returns its height.
float fitSettings(GameObject* box, float width, float most, float pagerHeight, float inset,
                  bool compact, TextMeasure* measure, glm::vec2 window, glm::vec2 topMiddle) {
  if (!box) return 0.0f;
  // a short window keeps less room over the first row and under the last
  const float first = compact ? 2.0f * inset : kSettingsTop;
  const float last = compact ? inset : kGap;
  const float inner = width - 2.0f * kMargin;
  const float left = -inner * 0.5f;
  mayShrink(child(box, "Text保存先"));  // a long path
  const std::vector<Row> rows = settingsRows(box, inner);
  const PageRow pageButtons = pageRow(box, "設定");
  // Each row as tall as a button, or a lone text (the save's place) as tall as its lines.
  std::vector<float> tall(rows.size(), kRowPitch - kRowAir);
  for (size_t i = 0; measure && i < rows.size(); ++i) {
    if (rows[i].size() != 1 || rows[i][0].button) continue;
    if (const UiText* t = textOf(rows[i][0].object)) {
      const float least = t->minFontSize > 0.0f ? t->minFontSize : t->fontSize;
      if (!t->text.empty()) tall[i] = std::max(tall[i], measure->measure(t->text, least, inner).y);
    }
  }
  float whole = first + last;
  for (float t : tall) whole += t + kRowAir;
  float height = most;
  std::vector<int> pageOf(rows.size(), 0);
  if (!measure) {
    // without a measure the box keeps its size and its rows share it
    const float pitch =
        std::min(90.0f, (most - first - last) / float(std::max<size_t>(1, rows.size())));
    std::fill(tall.begin(), tall.end(), std::min(kRowHeight, pitch - kRowAir));
  } else if (whole <= most) {
    height = whole;
  } else {
    // pages of as many rows as the box holds over its page row
    const float room = most - first - last - pagerHeight - inset;
    float used = 0.0f;
    for (size_t i = 0, page = 0; i < rows.size(); ++i) {
      // a heading on a row of its own goes with the row it heads
      const bool heading = rows[i].size() == 1 && !rows[i][0].button && i + 1 < rows.size();
      const float keep = tall[i] + kRowAir + (heading ? tall[i + 1] + kRowAir : 0.0f);
      if (used > 0.0f && used + keep > room) {
        ++page;
        used = 0.0f;
      }
      pageOf[i] = int(page);
      used += tall[i] + kRowAir;
    }
  }
  const int pages = rows.empty() ? 1 : pageOf.back() + 1;
  const int page = fitPages(box, pageButtons, pages, inner, inset, pagerHeight);
  float y = -first;
  for (size_t i = 0; i < rows.size(); ++i) {
    const float gap = measure ? kRowAir : (most - first - last) / float(rows.size()) - tall[i];
    placeRow(rows[i], left, pageOf[i] == page ? y : kOffPage, kSettingsGap, tall[i]);
    if (pageOf[i] == page) y -= tall[i] + gap;
  }

  // The confirmations over it (a new game, a world imported in place of this one): the
  // question, and the two buttons side by side where they fit, else one above the other.
  const struct {
    const char *box, *text, *yes, *no;
  } confirmations[] = {{"Box確認", "Text確認", "Btm新しいゲーム確定", "Btm新しいゲームやめる"},
                       {"Box読込確認", "Text読込確認", "Btm読込置き換える", "Btm読込やめる"}};
  for (const auto& names : confirmations) {
    GameObject* confirm = child(box, names.box);
    GameObject* question = child(confirm, names.text);
    const UiText* q = textOf(question);
    const float gap = kSettingsGap;
    float across = 0, each = 0, buttonsHeight = 0, needs = 0;
    bool sideBySide = false;
    glm::vec2 button(0.0f);
    // its parts at a width, the question at a font size
    auto layAt = [&](float wide, float font) {
      across = wide;
      each = std::min(300.0f, (across - 2.0f * kGap - gap) * 0.5f);
      sideBySide = each >= 150.0f;
      button = {sideBySide ? each : std::min(300.0f, across - 2.0f * kMargin),
                std::min(60.0f, pagerHeight + 4.0f)};
      buttonsHeight = sideBySide ? button.y : 2.0f * button.y + gap;
      const float chrome = 30.0f + kGap + buttonsHeight + 24.0f;  // all but the question
      const float inner = across - 2.0f * 30.0f;
      if (!measure) {
        needs = sideBySide ? 300.0f : 380.0f;
      } else {
        const float asked = !q || q->text.empty() ? 0.0f : measure->measure(q->text, font, inner).y;
        needs = chrome + asked;
      }
    };
    const float own = q ? q->fontSize : kSmallestFontSize;
    layAt(std::min(760.0f, width - 2.0f * kGap), own);
    float room = height - 2.0f * kGap;
    // A modal question over the settings: where the box is too short for it, it takes the
    // middle of the window, as wide and tall as that allows, its question shrinking to the
    // least size where even that is too little.
    const bool grows = measure && needs > room;
    if (grows) {
      const float wide = std::min(760.0f, window.x - 2.0f * kMargin);
      room = window.y - 2.0f * kGap;
      layAt(wide, own);
      if (needs > room) layAt(wide, kSmallestFontSize);
    }
    const glm::vec2 size(across, std::min(room, needs));
    setSize(confirm, size);
    // (from the box's middle to the window's, up)
    const glm::vec2 middle(window.x * 0.5f - topMiddle.x,
                           topMiddle.y + height * 0.5f - window.y * 0.5f);
    put(confirm, {0.5f, 0.5f}, {0.5f, 0.5f}, grows ? middle : glm::vec2(0.0f, -20.0f));
    mayShrink(question);
    setSize(question, {size.x - 2.0f * 30.0f, size.y - 30.0f - 24.0f - buttonsHeight - kGap});
    GameObject* yes = child(confirm, names.yes);
    GameObject* no = child(confirm, names.no);
    setButtonSize(yes, button);
    setButtonSize(no, button);
    // a narrow pair's longer label runs on in a second line
    for (GameObject* b : {yes, no})
      if (UiText* t = labelOf(b)) t->wrap = true;
    if (sideBySide) {
      put(yes, {0.5f, 0}, {0.5f, 0}, {-(each + gap) * 0.5f, 24.0f});
      put(no, {0.5f, 0}, {0.5f, 0}, {(each + gap) * 0.5f, 24.0f});
    } else {
      put(yes, {0.5f, 0}, {0.5f, 0}, {0, 24.0f + button.y + gap});
      put(no, {0.5f, 0}, {0.5f, 0}, {0, 24.0f});
    }
  }
  return height;
}

// A box of one long text (the guide, the items) `width` units wide and at most `most` tall, with
// `below` units under the text for its buttons: the text's own size, its lines cut into pages
// where they need more height. Returns the box's height.
float fitTextBox(GameObject* box, GameObject* text, const std::string& name, float width,
                 float most, float below, float pagerHeight, float inset, float gap,
                 TextMeasure* measure) {
  UiText* t = textOf(text);
  const float inner = width - 2.0f * kMargin;
  // a page turns rather than the text shrinking: each interface size keeps its own size
  if (t) {
    t->minFontSize = 0.0f;
    t->firstLine = 0;
    t->lineCount = 0;
  }
  const PageRow pageButtons = pageRow(box, name);
  if (!measure || !t) {
    fitPages(box, pageButtons, 1, inner, 0.0f, pagerHeight);
    mayShrink(text);
    put(text, {0.5f, 1}, {0.5f, 1}, {0, -inset});
    setSize(text, {inner, most - 2.0f * inset - below});
    return most;
  }
  const float line = std::max(measure->measure("あ", t->fontSize, 0.0f).y, 1.0f);
  const float tall = t->text.empty() ? 0.0f : measure->measure(t->text, t->fontSize, inner).y;
  const int lines = int(std::lround(tall / line));
  float room = most - 2.0f * inset - below;
  int pages = 1, perPage = std::max(lines, 1);
  if (tall > room + 0.5f) {
    room -= pagerHeight + gap;
    perPage = std::max(1, int(std::floor(room / line)));
    pages = (lines + perPage - 1) / perPage;
  }
  const float textHeight_ = pages > 1 ? float(perPage) * line : std::max(tall, line);
  const float height = 2.0f * inset + textHeight_ + below + (pages > 1 ? pagerHeight + gap : 0.0f);
  const int page = fitPages(box, pageButtons, pages, inner, inset + below, pagerHeight);
  if (pages > 1) {
    t->firstLine = page * perPage;
    t->lineCount = perPage;
  }
  put(text, {0.5f, 1}, {0.5f, 1}, {0, -inset});
  setSize(text, {inner, textHeight_});
  return height;
}

// Where the open menu's boxes go and where the controlled unit is framed: the unit with its
// neighbours keeps a part of the window of its own, to the right of the boxes on a landscape
// window and under them on an upright one, and the camera frames it there (the world goes on
// while the menu is open). In layout units from the canvas's top-left corner.
struct MenuPlaces {
  Area boxes;
  glm::vec2 unit;  // where the point the camera looks at goes
};

MenuPlaces menuPlaces(glm::vec2 units, float top, float edge, float gap) {
  const float w = units.x, h = units.y;
  const float side = std::min(w, h);
  const float across = kUnitAcross * side, above = kUnitAbove * side, below = kUnitBelow * side;
  MenuPlaces p;
  if (w >= h) {
    // the boxes and the unit side by side, as a pair in the middle of the window
    const float boxes = std::min(kPanelWidest, w - 2.0f * edge - gap - 2.0f * across);
    const float left = std::max(edge, (w - (boxes + gap + 2.0f * across)) * 0.5f);
    p.boxes = {left, top, left + boxes, h - edge};
    p.unit = {left + boxes + gap + across, h * 0.5f};
  } else {
    const float boxes = std::min(kPanelWidest, w - 2.0f * edge);
    const float left = (w - boxes) * 0.5f;
    p.boxes = {left, top, left + boxes, h - edge - above - below - gap};
    p.unit = {w * 0.5f, h - edge - below};
  }
  return p;
}

// The menu: the close button at the top right, the three tabs beside it or on a row of their own
// under it, and each box as large as its content where the unit leaves room, its pages turning
// where its content needs more. Returns where the unit is framed, in halves of the window from
// its middle (right and up).
glm::vec2 fitMenuCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure) {
  const float w = units.x, h = units.y;
  // A short window gives the boxes every unit it can spare.
  const bool compact = h < 560.0f;
  const float edge = compact ? 12.0f : kMargin;
  const float tabHeight = compact ? 48.0f : kTabHeight;
  const float gap = compact ? 8.0f : kGap;
  // the shade behind the boxes covers the whole window, whatever its shape
  setSize(ui.img背景メニュー.object().get(), units);
  GameObject* close = child(&canvas, "Btmメニュー閉じる");
  put(close, {1, 1}, {1, 1}, {-edge, -edge});
  setButtonSize(close, {kCornerButton.x, compact ? tabHeight : kCornerButton.y});

  const float beside = w - 2.0f * edge - kCornerButton.x - kGap;
  float tab = std::min(kTabWidest, (beside - 2.0f * 20.0f) / 3.0f);
  float rowTop = edge;
  float shift = 0.0f;  // of the row's centre from the window's
  // A short window with the save's notice standing: the tabs narrow to leave it a place in
  // their row, before the close button, so the pages lose none of their height.
  GameObject* noticeLine = child(&canvas, Ui::kNoticeMenuLine);
  const bool noticeShown = noticeLine && noticeLine->activeSelf();
  Area noticeInRow;
  if (tab >= kTabNarrowest && compact && noticeShown) {
    const float row = 3.0f * kTabNarrowest + 40.0f;
    noticeInRow = {kMargin + row + kGap, edge, w - kMargin - kCornerButton.x - kGap,
                   edge + tabHeight};
    if (noticeInRow.width() >= kNoticeInRowNarrowest) {
      tab = kTabNarrowest;
      shift = kMargin + row * 0.5f - w * 0.5f;
    } else {
      noticeInRow = {};
    }
  }
  if (tab >= kTabNarrowest) {
    const float row = 3.0f * tab + 40.0f;
    // centred when that keeps it off the close button, else from the left edge
    if (noticeInRow.width() <= 0 && w * 0.5f + row * 0.5f > w - edge - kCornerButton.x - kGap)
      shift = edge + row * 0.5f - w * 0.5f;
  } else {
    tab = std::min(kTabWidest, (w - 2.0f * edge - 40.0f) / 3.0f);
    rowTop = edge + (compact ? tabHeight : kCornerButton.y) + 12.0f;
  }
  const char* tabs[] = {"Btm操作説明", "Btmアイテム", "Btm設定"};
  for (int i = 0; i < 3; ++i) {
    GameObject* t = child(&canvas, tabs[i]);
    put(t, {0.5f, 1.0f}, {0.5f, 1.0f}, {shift + float(i - 1) * (tab + 20.0f), -rowTop});
    setButtonSize(t, {tab, tabHeight});
  }

  float top = rowTop + tabHeight + gap;
  // What stands about the save: a line across the window under the tabs, over every page. A
  // short window gives it the headlines alone, beside the close button where the tabs leave
  // that free.
  if (noticeShown) {
    // beside the close button over tabs of their own row, or between the tabs and it
    const bool besideClose = compact && rowTop > edge;
    const bool inRow = besideClose || noticeInRow.width() > 0;
    const bool briefly = compact || h < kNoticeLineWholeFrom;
    // the whole notice, its headline, or a word or two in a corner of the tabs' row
    GameObject* forms[] = {child(noticeLine, "Text保存の知らせメニュー"),
                           child(noticeLine, "Text保存の知らせメニュー短"),
                           child(noticeLine, "Text保存の知らせメニュー札")};
    const int form = inRow ? 2 : briefly ? 1 : 0;
    for (int i = 0; i < 3; ++i)
      if (forms[i] && forms[i]->activeSelf() != (i == form)) forms[i]->SetActive(i == form);
    GameObject* t = forms[form];
    const float left = noticeInRow.width() > 0 ? noticeInRow.left : kMargin;
    const float across = noticeInRow.width() > 0 ? noticeInRow.width()
                         : besideClose           ? w - 2.0f * kMargin - kCornerButton.x - kGap
                                                 : w - 2.0f * kMargin;
    const float pad = compact ? 4.0f : 10.0f;
    const float tall = inRow
                           ? tabHeight - 2.0f * pad
                           : std::min(textHeight(measure, textOf(t), across - 2.0f * kInset, 52.0f),
                                      h * (briefly ? 0.1f : 0.22f));
    put(noticeLine, {0, 1}, {0, 1}, {left, inRow ? -edge : -top});
    setSize(noticeLine, {across, tall + 2.0f * pad});
    put(t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    setSize(t, {across - 2.0f * kInset, tall});
    mayShrink(t);
    if (!inRow) top += tall + 2.0f * pad + gap;
  }
  const MenuPlaces places = menuPlaces(units, top, edge, gap);
  const Area& area = places.boxes;
  const float inset = compact ? 12.0f : 20.0f;  // of the texts and the buttons from the edges
  const float width = area.width(), most = area.height();

  // The boxes' positions belong to their slides (resting at Vec初期位置メニューBOX): the anchor
  // moves instead, so that the resting place is the chosen place, under the tabs.
  const glm::vec2 rest = ui.Vec初期位置メニューBOX;
  auto place = [&](GameObject* box, float height) {
    if (RectTransform* r = rect(box)) {
      r->sizeDelta = {width, height};
      const glm::vec2 centre((area.left + area.right) * 0.5f, area.top + height * 0.5f);
      r->anchor = {w > 0 ? (centre.x - rest.x) / w : 0.5f,
                   h > 0 ? (h - centre.y - rest.y) / h : 0.5f};
    }
  };

  GameObject* guide = child(&canvas, "BOX_操作説明");
  GameObject* videoButton = child(guide, "Btm動画ダッシュ");
  const glm::vec2 video(std::min(320.0f, width - 2.0f * kMargin), tabHeight);
  put(videoButton, {0.5f, 0}, {0.5f, 0}, {0, inset});
  setButtonSize(videoButton, video);
  place(guide, fitTextBox(guide, child(guide, "Text操作説明"), "操作説明", width, most,
                          video.y + gap, tabHeight, inset, gap, measure));
  GameObject* items = child(&canvas, "BOX_アイテム");
  place(items, fitTextBox(items, child(items, "Textアイテム"), "アイテム", width, most, 0.0f,
                          tabHeight, inset, gap, measure));
  GameObject* settings = child(&canvas, "BOX_設定");
  place(settings, fitSettings(settings, width, most, tabHeight, inset, compact, measure, units,
                              {(area.left + area.right) * 0.5f, area.top}));

  return {w > 0 ? places.unit.x / w * 2.0f - 1.0f : 0.0f,
          h > 0 ? 1.0f - places.unit.y / h * 2.0f : 0.0f};
}

// A box slid out to the left went to twice the width the canvas had then (or is on its way
// there): on a wider canvas that may be on the window again, its buttons under the player's
// fingers. It goes at once to where it would have gone at this width.
void keepAway(Ui& ui, GameObject* box, float restX, float width) {
  RectTransform* r = rect(box);
  if (!r || !(r->anchoredPosition.x < restX - 0.5f)) return;
  ui.engine().tweens.KillAll(box->ref(), TweenKind::AnchorMove);
  r->anchoredPosition.x = -2.0f * width;
}

}  // namespace

NoticePlace fitInterface(Ui& ui, glm::vec2 viewport, float pixelRatio, TextMeasure* measure) {
  NoticePlace notice;
  if (!(viewport.x > 0 && viewport.y > 0)) return notice;
  glm::vec2 unitAt(0.0f);
  for (GameObject* c : {ui.Canvasゲーム.get(), ui.Canvasメニュー.get()}) {
    const Canvas* canvas = c ? c->get<Canvas>() : nullptr;
    if (!canvas) continue;
    const float scale = canvasScale(*canvas, viewport, pixelRatio);
    const glm::vec2 units = viewport / scale;
    const RectTransform* r = rect(c);
    const bool resized = r && r->sizeDelta.x != units.x;
    setSize(c, units);
    if (resized && c == ui.Canvasゲーム.get()) {
      keepAway(ui, ui.BoxAchievement.object().get(), 0.0f, units.x);
    } else if (resized) {
      for (const char* name : {"BOX_操作説明", "BOX_アイテム", "BOX_設定"})
        keepAway(ui, child(c, name), ui.Vec初期位置メニューBOX.x, units.x);
    }
    if (c == ui.Canvasゲーム.get()) {
      const GameFit fit = fitGameCanvas(ui, *c, units, measure);
      fitSaveNoticeBox(ui, *c, units, measure, fit, stickReach(viewport) / scale);
      notice.floor = (fit.messageTop + kGap) * scale;
      // a passing notice keeps the size it has always had: the player's size where the window
      // is large, the readable one on a small window, where the larger sizes would have it
      // cover the unit's row
      Canvas plain = *canvas;
      plain.readableScale = 1.0f;
      notice.scale = canvasScale(plain, viewport, pixelRatio);
      if (c->activeSelf()) unitAt = fit.unitAt;
    } else {
      const glm::vec2 at = fitMenuCanvas(ui, *c, units, measure);
      if (c->activeSelf()) unitAt = at;
    }
  }
  // The open menu frames the controlled unit where its boxes leave it room; closed, the middle.
  const GameOutside* outside = ui.Outside.get();
  if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr) rig->frameAt(unitAt);
  return notice;
}

}  // namespace tavuli
