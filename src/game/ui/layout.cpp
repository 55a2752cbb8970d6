#include "game/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui_model.h"
#include "game/ui/ui.h"

namespace tavuli {

namespace {

constexpr float kMargin = 24.0f;                   // from the window's edges
constexpr float kGap = 16.0f;                      // between neighbouring boxes
constexpr glm::vec2 kCornerButton{150.0f, 60.0f};  // the menu button and the menu's close button
constexpr glm::vec2 kSwitchButton{230.0f, 104.0f};
constexpr float kTabHeight = 56.0f;
constexpr float kTabWidest = 220.0f;
constexpr float kTabNarrowest = 130.0f;  // below this the tabs go on a row of their own
constexpr glm::vec2 kPanelLargest{900.0f, 540.0f};
constexpr float kPanelNarrowest = 240.0f;  // a menu box beside the unit
// The settings' volume meter needs its ten marks and the two buttons beside them.
constexpr float kSettingsNarrowest = 410.0f;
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

// The goal at the top left, beside the menu button or, on a narrow canvas, under it, as tall as
// its texts. Returns its foot, in layout units from the top.
float fitGoal(GameObject* mission, glm::vec2 units, TextMeasure* measure) {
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
  return top + height;
}

// Where the game canvas's boxes came to lie, for the save's notice box to keep clear of them.
struct GameCanvasPlaces {
  float messageTop = 0.0f;  // the top of the message line, from the window's foot
  Area message;             // the message line
  float goalFoot = 0.0f;    // the foot of the goal, from the window's top
  Area achievement;         // where the achievement box rests on the window
};

// The goal, the message above the switch button when they would meet, and the achievement box,
// which keeps off the controlled unit and its neighbours.
GameCanvasPlaces fitGameCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure) {
  const float w = units.x, h = units.y;
  const Area unit = unitArea(units);
  const float goalFoot = fitGoal(child(&canvas, "BoxMission"), units, measure);

  GameObject* box = ui.BoxAchievement.object().get();
  GameObject* share = child(box, "btmAchievementシェア");
  GameObject* review = child(box, "btmAchievementレビュー");
  // Landscape: at the right of the unit's neighbours, between the menu button and the switch
  // button. Portrait: across the window, between the goal and the unit's neighbours where there
  // is room, else under them.
  const float right = w - kMargin - unit.right - kGap;
  const bool landscape = w >= h;
  const float width = std::min(kAchievementLargest.x, landscape ? right : w - 2.0f * kMargin);
  const float closeRoom = 128.0f;  // the close button's corner, kept on both sides
  const float textWidth_ = width - closeRoom;
  // The two buttons side by side when their labels fit so, else one above the other.
  const float label = std::max(textWidth(measure, labelOf(share), 120.0f),
                               textWidth(measure, labelOf(review), 168.0f));
  const float each = std::min(190.0f, (width - 3.0f * 12.0f) * 0.5f);
  // (in a landscape window side by side, their labels shrinking where the box is narrow)
  const bool stacked = !landscape && (measure ? label + 16.0f > each : width < 440.0f);
  constexpr float kButtonHeight = 52.0f;
  const float buttons = stacked ? 2.0f * kButtonHeight + 8.0f : kButtonHeight;
  UiText* headline = ui.TextAchievement.get();
  UiText* rate = ui.TextAchievement達成率.get();
  // at least as tall as the close button in its corner, which the buttons keep under
  float headlineHeight =
      std::max(textHeight(measure, headline, textWidth_, stacked ? 90.0f : 70.0f), 48.0f);
  const float rateHeight = textHeight(measure, rate, textWidth_, 36.0f);
  float height = kInset + headlineHeight + (rateHeight > 0 ? 6.0f + rateHeight : 0.0f) + 12.0f +
                 buttons + kInset;
  // A landscape window too short for the box between the menu button and the switch button
  // (640x360): the headline gets the room there is and shrinks into it.
  const float room = h - (kMargin + kCornerButton.y + kGap) - (kMargin + kSwitchButton.y + kGap);
  if (landscape && height > room) {
    const float cut = std::min(height - room, headlineHeight - 48.0f);
    headlineHeight -= cut;
    height -= cut;
  }
  float top = kAchievementTop;
  if (landscape) {
    if (top + height + kMargin + kSwitchButton.y + kGap > h) top = kMargin + kCornerButton.y + kGap;
  } else {
    top = std::max(kMargin + kCornerButton.y + kGap, goalFoot + kGap);
    if (top + height > unit.top - kGap) top = unit.bottom + kGap;
  }
  const float boxBottom = h - top - height;  // from the window's foot
  GameCanvasPlaces places;
  places.goalFoot = goalFoot;
  places.achievement = {w - kMargin - width, top, w - kMargin, top + height};
  float& messageTop = places.messageTop;

  if (GameObject* message = child(&canvas, "TextMessage")) {
    // Where it would meet the switch button, it narrows to pass beside it in a landscape window
    // (above would be over the unit) and rises over it in a portrait one; where the achievement
    // box comes down beside it, it keeps to the unit's band.
    constexpr float kHeight = 92.0f;
    float across = std::min(560.0f, w - 2.0f * kMargin);
    const float besideSwitch = 2.0f * (w * 0.5f - kMargin - kSwitchButton.x - kGap);
    float y = 140.0f;
    if (across > besideSwitch) {
      if (w >= h && besideSwitch >= 240.0f)
        across = besideSwitch;
      else
        y = kMargin + kSwitchButton.y + kGap + kHeight * 0.5f;
    }
    if (landscape && box && y + kHeight * 0.5f + kGap > boxBottom)
      across = std::min(across, 2.0f * (w * 0.5f - kMargin - width - kGap));
    // An upright window whose achievement box came down under the unit to meet it: the message
    // goes up between the goal and the unit, where the box found no room.
    const float aboveUnit = unit.top - kGap - (goalFoot + kGap);
    if (!landscape && box && top > unit.top && y + kHeight * 0.5f + kGap > boxBottom &&
        aboveUnit >= kHeight)
      y = h - (goalFoot + kGap + aboveUnit * 0.5f);
    setSize(message, {across, kHeight});
    mayShrink(message);
    if (RectTransform* r = rect(message)) r->anchoredPosition.y = y;
    messageTop = y + kHeight * 0.5f;
    places.message = {w * 0.5f - across * 0.5f, h - messageTop, w * 0.5f + across * 0.5f,
                      h - messageTop + kHeight};
  }

  if (!box) return places;
  if (RectTransform* r = rect(box)) {
    r->sizeDelta = {width, height};
    r->pivot = {(width + kMargin) / width, (top + height) / height};
  }
  if (GameObject* t = ui.TextAchievement.object().get()) {
    put(t, {0.5f, 1}, {0.5f, 1}, {0, -kInset});
    setSize(t, {textWidth_, headlineHeight});
    mayShrink(t);
  }
  if (GameObject* t = ui.TextAchievement達成率.object().get()) {
    setSize(t, {textWidth_, std::max(rateHeight, 1.0f)});
    put(t, {0.5f, 1}, {0.5f, 1}, {0, -(kInset + headlineHeight + 6.0f)});
  }
  if (stacked) {
    const glm::vec2 size(std::min(240.0f, width - 40.0f), kButtonHeight);
    setButtonSize(share, size);
    setButtonSize(review, size);
    put(share, {0.5f, 0}, {0.5f, 0}, {0, kInset + size.y + 8.0f});
    put(review, {0.5f, 0}, {0.5f, 0}, {0, kInset});
  } else {
    // side by side, narrower in a narrow box, where their labels may run on in two lines
    setButtonSize(share, {each, kButtonHeight});
    setButtonSize(review, {each, kButtonHeight});
    put(share, {0.5f, 0}, {0.5f, 0}, {-(each * 0.5f + 6.0f), kInset});
    put(review, {0.5f, 0}, {0.5f, 0}, {each * 0.5f + 6.0f, kInset});
  }
  for (GameObject* b : {share, review}) {
    if (UiText* t = labelOf(b)) {
      t->wrap = true;
      t->minFontSize = kSmallestFontSize;
    }
  }
  return places;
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

// The save's notice box, while it is open: where it keeps off the controlled unit and its
// neighbours and off every other box (beside the unit in a landscape window, above or under it
// in an upright one, on the side the achievement box leaves, else in the achievement box's
// place, which the notice takes from it), else, lying over the other boxes, where it keeps off
// the unit itself. The stick's corner stays free, so the unit can be steered with the box open.
void fitSaveNoticeBox(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure,
                      const GameCanvasPlaces& p, float stick) {
  GameObject* box = child(&canvas, Ui::kNoticeBox);
  if (!box || !box->activeSelf()) return;
  GameObject* text = child(box, "Text保存の知らせ");
  GameObject* close = child(box, Ui::kNoticeClose);
  const float w = units.x, h = units.y;
  const Area unit = unitArea(units);
  const float below = std::max({stick, kMargin + kSwitchButton.y, 0.0f}) + kGap;
  const float underCorner = kMargin + kCornerButton.y + kGap;
  // The height the box takes at `width`, its text at its own size or at the least one.
  bool least = false;
  auto needs = [&](float width) {
    const UiText* t = textOf(text);
    float tall = 110.0f;
    if (measure && t && !t->text.empty())
      tall =
          measure->measure(t->text, least ? kSmallestFontSize : t->fontSize, width - 2.0f * kInset)
              .y;
    return kInset + tall + kGap + kNoticeButton.y + kInset;
  };

  // Off the unit, its neighbours and the other boxes; the second is the achievement box's.
  // (An array, as every frame lays this out: a steady frame allocates nothing.)
  Area clear[2];
  if (w >= h) {
    clear[0] = {kMargin, p.goalFoot + kGap, unit.left - kGap, h - below};
    clear[1] = {unit.right + kGap, underCorner, w - kMargin, h - below};
  } else {
    const Area over{kMargin, p.goalFoot + kGap, w - kMargin, unit.top - kGap};
    const Area under{kMargin, unit.bottom + kGap, w - kMargin, h - below};
    const bool achievementOver = p.achievement.top < unit.top;
    clear[0] = achievementOver ? under : over;
    clear[1] = achievementOver ? over : under;
  }
  for (Area& a : clear) a = outside(a, p.message);

  const glm::vec2 mid = units * 0.5f;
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
  // Better a smaller text clear of everything than one lying over the other boxes.
  for (bool small : {false, true}) {
    least = small;
    for (const Area& a : clear) tryIn(a);
  }
  for (bool small : {false, true}) {
    least = small;
    for (const Area& a : over) tryIn(a);
  }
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
  // In the achievement box's place, the notice comes first: that box goes at once.
  GameObject* achievement = ui.BoxAchievement.object().get();
  RectTransform* slid = rect(achievement);
  if (chosen == &clear[1] && slid && slid->anchoredPosition.x > -w) {
    ui.engine().tweens.KillAll(achievement->ref(), TweenKind::AnchorMove);
    slid->anchoredPosition.x = -2.0f * w;
  }
  const glm::vec2 corner((at.left + at.right - size.x) * 0.5f,
                         (at.top + at.bottom - size.y) * 0.5f);
  put(box, {0, 1}, {0, 1}, {corner.x, -corner.y});
  setSize(box, size);
  const float inner = size.x - 2.0f * kInset;
  put(text, {0.5f, 1}, {0.5f, 1}, {0, -kInset});
  setSize(text, {inner, std::max(1.0f, size.y - 2.0f * kInset - kGap - kNoticeButton.y)});
  mayShrink(text);
  put(close, {0.5f, 0}, {0.5f, 0}, {0, kInset});
  setButtonSize(close, {std::min(kNoticeButton.x, inner), kNoticeButton.y});
}

// One row of the settings box: its items left to right, each with its width.
struct Item {
  GameObject* object;
  float width;
  bool button;
};

void placeRow(const std::vector<Item>& row, float left, float y, float gap, float height) {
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

// The height the settings box takes at `width`: its rows (four when it is wide enough, six
// narrower ones when it is not, less the fullscreen row where it is not offered) at their pitch.
float settingsHeight(GameObject* box, float width) {
  const float inner = width - 2.0f * kMargin;
  const float heading = inner >= 800.0f ? 220.0f : 150.0f;
  const float meter = std::min(240.0f, inner - (heading + 64.0f + 64.0f + 160.0f + 4.0f * 12.0f));
  int rows = meter >= 226.0f ? 4 : 6;
  if (GameObject* fullscreen = child(box, "Btm全画面"); fullscreen && !fullscreen->activeSelf())
    --rows;
  return 40.0f + float(rows) * kRowPitch + kGap;
}

// The settings box: four rows when it is wide enough, six narrower rows when it is not.
void fitSettings(GameObject* box, glm::vec2 size) {
  if (!box) return;
  auto at = [box](const char* name) { return child(box, name); };
  const float inner = size.x - 2.0f * kMargin;
  const float left = -inner * 0.5f;
  const float gap = 12.0f;
  mayShrink(at("Text保存先"));  // a long path
  std::vector<std::vector<Item>> rows;
  const float heading = inner >= 800.0f ? 220.0f : 150.0f;
  // the volume meter's ten marks take 220 units at their size
  const float meter = std::min(240.0f, inner - (heading + 64.0f + 64.0f + 160.0f + 4.0f * gap));
  if (meter >= 226.0f) {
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
            {{at("Text保存先"), inner, false}}};
  } else {
    const float third = (inner - 2.0f * gap) / 3.0f;
    const float half = (inner - gap) / 2.0f;
    const float bar = std::max(0.0f, inner - 2.0f * (56.0f + gap));
    rows = {{{at("Text音量見出し"), inner - 160.0f - gap, false}, {at("Btm消音"), 160.0f, true}},
            {{at("Btm音量下げる"), 56.0f, true},
             {at("Text音量"), bar, false},
             {at("Btm音量上げる"), 56.0f, true}},
            {{at("Text文字見出し"), inner, false}},
            {{at("Btm文字小"), third, true},
             {at("Btm文字中"), third, true},
             {at("Btm文字大"), third, true}},
            {{at("Text全画面見出し"), 96.0f, false},
             {at("Btm全画面"), std::min(280.0f, inner - 96.0f - gap), true}},
            {{at("Btm新しいゲーム"), half, true}, {at("Btm終了"), half, true}},
            {{at("Text保存先"), inner, false}}};
  }
  // A row whose buttons this front end does not offer (fullscreen in a browser) goes, heading
  // and all, and the rows under it move up.
  std::vector<const std::vector<Item>*> shown;
  for (const std::vector<Item>& row : rows) {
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
    if (offered) shown.push_back(&row);
  }
  const float pitch =
      std::min(90.0f, (size.y - 40.0f - kGap) / float(std::max<size_t>(1, shown.size())));
  // rows closer than their height keep a little air between them
  const float rowHeight = std::min(kRowHeight, pitch - 8.0f);
  for (size_t i = 0; i < shown.size(); ++i)
    placeRow(*shown[i], left, -40.0f - pitch * float(i), gap, rowHeight);

  // The confirmation over it: its two buttons side by side, or one above the other.
  GameObject* confirm = at("Box確認");
  const float across = std::min(760.0f, size.x - 2.0f * kGap);
  const bool sideBySide = across >= 680.0f;
  const glm::vec2 button(sideBySide ? 300.0f : std::min(300.0f, across - 2.0f * kMargin), 60.0f);
  const float buttonsHeight = sideBySide ? button.y : 2.0f * button.y + gap;
  const glm::vec2 whole(across, std::min(size.y - 2.0f * kGap, sideBySide ? 300.0f : 380.0f));
  setSize(confirm, whole);
  mayShrink(child(confirm, "Text確認"));
  setSize(child(confirm, "Text確認"),
          {whole.x - 2.0f * 30.0f, whole.y - 30.0f - 24.0f - buttonsHeight - kGap});
  GameObject* yes = child(confirm, "Btm新しいゲーム確定");
  GameObject* no = child(confirm, "Btm新しいゲームやめる");
  setButtonSize(yes, button);
  setButtonSize(no, button);
  if (sideBySide) {
    put(yes, {0.5f, 0}, {0.5f, 0}, {-170.0f, 24.0f});
    put(no, {0.5f, 0}, {0.5f, 0}, {170.0f, 24.0f});
  } else {
    put(yes, {0.5f, 0}, {0.5f, 0}, {0, 24.0f + button.y + gap});
    put(no, {0.5f, 0}, {0.5f, 0}, {0, 24.0f});
  }
}

// The menu: the close button at the top right, the three tabs beside it or on a row of their own
// under it, and each box as large as its content, where it leaves the controlled unit and its
// neighbours in view (the world goes on while the menu is open); a box too large for any place
// beside them fills the space under the tabs, its text shrinking and running on in columns.
void fitMenuCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure) {
  const float w = units.x, h = units.y;
  // A short window gives the boxes every unit it can spare.
  const bool compact = h < 560.0f;
  const float edge = compact ? 12.0f : kMargin;
  const float tabHeight = compact ? 48.0f : kTabHeight;
  const float gap = compact ? 8.0f : kGap;
  // the shade behind the boxes covers the whole window, whatever its shape
  setSize(ui.img背景メニュー.object().get(), units);
  GameObject* close = child(&canvas, "Btmメニュー閉じる");
  put(close, {1, 1}, {1, 1}, {-kMargin, -edge});
  setButtonSize(close, {kCornerButton.x, compact ? tabHeight : kCornerButton.y});

  const float beside = w - 2.0f * kMargin - kCornerButton.x - kGap;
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
    if (noticeInRow.width() <= 0 && w * 0.5f + row * 0.5f > w - kMargin - kCornerButton.x - kGap)
      shift = kMargin + row * 0.5f - w * 0.5f;
  } else {
    tab = std::min(kTabWidest, (w - 2.0f * kMargin - 40.0f) / 3.0f);
    rowTop = edge + kCornerButton.y + 12.0f;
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
  const Area unit = unitArea(units);
  // The places clear of the unit: above, under, left and right of it.
  const Area places[] = {{kMargin, top, w - kMargin, unit.top - gap},
                         {kMargin, unit.bottom + gap, w - kMargin, h - edge},
                         {kMargin, top, unit.left - gap, h - edge},
                         {unit.right + gap, top, w - kMargin, h - edge}};
  const Area whole{kMargin, top, w - kMargin, h - edge};
  const float inset = compact ? 12.0f : 20.0f;  // of the texts and the button from the edges

  GameObject* guide = child(&canvas, "BOX_操作説明");
  GameObject* videoButton = child(guide, "Btm動画ダッシュ");
  GameObject* guideText = child(guide, "Text操作説明");
  GameObject* itemsText = child(&canvas, "BOX_アイテム/Textアイテム");
  GameObject* settings = child(&canvas, "BOX_設定");
  // The height each box needs at a width (none without a measure: it fills the space).
  auto guideNeeds = [&](float width) {
    return 2.0f * inset + textHeight(measure, textOf(guideText), width - 2.0f * kMargin, 1e9f) +
           gap + tabHeight;
  };
  auto itemsNeeds = [&](float width) {
    return 2.0f * inset + textHeight(measure, ui.Textアイテム.get(), width - 2.0f * kMargin, 1e9f);
  };
  auto settingsNeeds = [&](float width) {
    return measure && width >= kSettingsNarrowest ? settingsHeight(settings, width) : 1e9f;
  };
  // The boxes' positions belong to their slides (resting at Vec初期位置メニューBOX): the anchor
  // moves instead, so that the resting place is the chosen place's centre.
  const glm::vec2 rest = ui.Vec初期位置メニューBOX;
  auto place = [&](GameObject* box, auto needs) {
    // where no place beside the unit holds it: under the tabs, no taller than it needs
    Area at = whole;
    glm::vec2 size(std::min(kPanelLargest.x, whole.width()),
                   w >= h ? std::min(kPanelLargest.y, whole.height()) : whole.height());
    size.y = std::min(size.y, needs(size.x));
    for (const Area& a : places) {
      const float across = std::min(kPanelLargest.x, a.width());
      if (across < kPanelNarrowest || a.height() <= 0) continue;
      const float tall = needs(across);
      if (tall > a.height()) continue;
      at = a;
      size = {across, tall};
      break;
    }
    if (RectTransform* r = rect(box)) {
      r->sizeDelta = size;
      const glm::vec2 centre((at.left + at.right) * 0.5f, (at.top + at.bottom) * 0.5f);
      r->anchor = {w > 0 ? (centre.x - rest.x) / w : 0.5f,
                   h > 0 ? (h - centre.y - rest.y) / h : 0.5f};
    }
    return size;
  };
  const glm::vec2 guidePanel = place(guide, guideNeeds);
  const glm::vec2 itemsPanel = place(child(&canvas, "BOX_アイテム"), itemsNeeds);
  const glm::vec2 settingsPanel = place(settings, settingsNeeds);

  const glm::vec2 video(std::min(320.0f, guidePanel.x - 2.0f * kMargin), tabHeight);
  put(videoButton, {0.5f, 0}, {0.5f, 0}, {0, inset});
  setButtonSize(videoButton, video);
  mayShrink(guideText);
  mayShrink(itemsText);
  put(guideText, {0.5f, 1}, {0.5f, 1}, {0, -inset});
  setSize(guideText, {guidePanel.x - 2.0f * kMargin, guidePanel.y - 2.0f * inset - video.y - gap});
  put(itemsText, {0.5f, 1}, {0.5f, 1}, {0, -inset});
  setSize(itemsText, {itemsPanel.x - 2.0f * kMargin, itemsPanel.y - 2.0f * inset});
  fitSettings(settings, settingsPanel);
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
      const GameCanvasPlaces places = fitGameCanvas(ui, *c, units, measure);
      fitSaveNoticeBox(ui, *c, units, measure, places, stickReach(viewport) / scale);
      notice.floor = (places.messageTop + kGap) * scale;
      notice.scale = scale;
    } else {
      fitMenuCanvas(ui, *c, units, measure);
    }
  }
  return notice;
}

}  // namespace tavuli
