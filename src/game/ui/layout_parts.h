// What the layout's parts share: the interface's measures, small helpers on its objects, and
// the pieces each canvas's layout hands the whole (layout.cpp puts them together for a window).
#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

#include "engine/scene.h"
#include "engine/ui_model.h"

namespace tavuli {

class Ui;

namespace layout_parts {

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

inline RectTransform* rect(GameObject* o) {
  return o ? o->get<RectTransform>() : nullptr;
}

inline GameObject* child(GameObject* parent, const char* path) {
  return parent ? parent->findChild(path).get() : nullptr;
}

inline void setSize(GameObject* o, glm::vec2 size) {
  if (RectTransform* r = rect(o)) r->sizeDelta = size;
}

// A button and the label that fills it.
inline void setButtonSize(GameObject* o, glm::vec2 size) {
  setSize(o, size);
  if (!o) return;
  for (const ObjectRef& c : o->children())
    if (c && c->get<UiText>()) setSize(c.get(), size);
}

// A long text in a box that may come out small shrinks to the smallest readable size first.
inline void mayShrink(GameObject* o) {
  if (UiText* t = o ? o->get<UiText>() : nullptr) t->minFontSize = kSmallestFontSize;
}

inline void put(GameObject* o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 at) {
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
inline Area unitArea(glm::vec2 units) {
  const float side = std::min(units.x, units.y);
  const glm::vec2 mid = units * 0.5f;
  return {mid.x - kUnitAcross * side, mid.y - kUnitAbove * side, mid.x + kUnitAcross * side,
          mid.y + kUnitBelow * side};
}

// The height `text` takes at its own size in a box `width` wide (`otherwise` with no measure).
inline float textHeight(TextMeasure* measure, const UiText* text, float width, float otherwise) {
  if (!measure || !text) return otherwise;
  if (text->text.empty()) return 0.0f;
  return measure->measure(text->text, text->fontSize, text->wrap ? width : 0.0f).y;
}

inline float textWidth(TextMeasure* measure, const UiText* text, float otherwise) {
  if (!measure || !text || text->text.empty()) return otherwise;
  return measure->measure(text->text, text->fontSize, 0.0f).x;
}

inline UiText* textOf(GameObject* o) {
  return o ? o->get<UiText>() : nullptr;
}

// The label of a button.
inline UiText* labelOf(GameObject* button) {
  if (!button) return nullptr;
  for (const ObjectRef& c : button->children())
    if (UiText* t = c ? c->get<UiText>() : nullptr) return t;
  return nullptr;
}

// A page button of a box: the first page has none before it, the last none after; that button
// fades and takes no tap.
inline void offerPageTurn(GameObject* button, bool on) {
  if (UiButton* b = button ? button->get<UiButton>() : nullptr) b->interactable = on;
  if (UiText* t = labelOf(button)) t->color.a = on ? 1.0f : 0.35f;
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

// The game canvas (layout_game.cpp): the goal, the message and the achievement box.
GameFit fitGameCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure);
// The stick's corner at the window's bottom left, in window pixels up and across.
float stickReach(glm::vec2 viewport);
// The save's notice box over the game canvas, while it is open; `stick`: the stick's corner.
void fitSaveNoticeBox(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure,
                      const GameFit& p, float stick);
// The menu canvas (layout_menu.cpp); returns where the controlled unit is framed, in halves of
// the window from its middle (right and up).
glm::vec2 fitMenuCanvas(Ui& ui, GameObject& canvas, glm::vec2 units, TextMeasure* measure);

}  // namespace layout_parts
}  // namespace tavuli
