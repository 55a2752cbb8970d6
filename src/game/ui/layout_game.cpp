// The game canvas's layout: the goal at the top, the message over the switch button, the
// achievement box off the controlled unit, and the save's notice box.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui_model.h"
#include "game/ui/layout_parts.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"

namespace tavuli::layout_parts {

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
  for (GameObject* o : {before, after}) setButtonSize(o, {each, kNoticeButton.y});
  offerPageTurn(before, page > 0);
  offerPageTurn(after, page + 1 < pages);
}

}  // namespace tavuli::layout_parts
