#include "game/ui/layout.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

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
constexpr glm::vec2 kAchievementLargest{560.0f, 210.0f};
constexpr float kAchievementTop = 190.0f;  // below the top edge, clear of the menu button
constexpr float kRowHeight = 56.0f;
// Below the middle of the window, where the controlled unit's feet and shadow end.
constexpr float kUnitFeet = 40.0f;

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

// The goal at the top left beside the menu button, the message above the switch button when they
// would meet, and the achievement box.
// Returns the top of the message line, in layout units from the window's foot.
float fitGameCanvas(Ui& ui, GameObject& canvas, glm::vec2 units) {
  const float w = units.x, h = units.y;
  GameObject* mission = child(&canvas, "BoxMission");
  const float missionWidth = std::min(340.0f, w - 2.0f * kMargin - kCornerButton.x - kGap);
  const float more = missionWidth < 340.0f ? 40.0f : 0.0f;  // its text wraps onto more lines
  setSize(mission, {missionWidth, 150.0f + more});
  setSize(child(mission, "TextMission"), {missionWidth - 32.0f, 40.0f});
  setSize(child(mission, "TextMissionDis"), {missionWidth - 32.0f, 86.0f + more});

  GameObject* box = ui.BoxAchievement.object().get();
  // Landscape: at the right, clear of the band down the middle where the unit stands, between
  // the menu button and the switch button. Portrait: across the top, above the unit.
  const bool landscape = w >= h;
  float width = kAchievementLargest.x;
  if (landscape)
    width = std::min(width, w * 0.5f - kUnitClearance - kMargin);
  else
    width = std::min(width, w - 2.0f * kMargin);
  const bool stacked = !landscape && width < 440.0f;  // the two buttons one above the other
  const float height = stacked ? 300.0f : kAchievementLargest.y;
  float top = kAchievementTop;
  if (landscape) {
    if (top + height + kMargin + kSwitchButton.y + kGap > h) top = kMargin + kCornerButton.y + kGap;
  } else {
    // between the goal's box and the unit where there is room, else under the unit's feet
    top = std::max(kAchievementTop, kMargin + 150.0f + more + kGap);
    if (top + height > h * 0.5f - kUnitClearance) top = h * 0.5f + kUnitFeet;
  }
  const float boxBottom = h - top - height;  // from the window's foot
  float messageTop = 0.0f;

  if (GameObject* message = child(&canvas, "TextMessage")) {
    // Where it would meet the switch button, it narrows to pass beside it in a landscape window
    // (above would be over the unit) and rises over it in a portrait one; where the achievement
    // box comes down beside it, it keeps to the unit's band.
    constexpr float kHeight = 92.0f;
    float width = std::min(560.0f, w - 2.0f * kMargin);
    const float besideSwitch = 2.0f * (w * 0.5f - kMargin - kSwitchButton.x - kGap);
    float y = 140.0f;
    if (width > besideSwitch) {
      if (landscape && besideSwitch >= 240.0f)
        width = besideSwitch;
      else
        y = kMargin + kSwitchButton.y + kGap + kHeight * 0.5f;
    }
    if (landscape && box && y + kHeight * 0.5f + kGap > boxBottom)
      width = std::min(width, 2.0f * (kUnitClearance - kGap));
    setSize(message, {width, kHeight});
    mayShrink(message);
    if (RectTransform* r = rect(message)) r->anchoredPosition.y = y;
    messageTop = y + kHeight * 0.5f;
  }

  if (!box) return messageTop;
  if (RectTransform* r = rect(box)) {
    r->sizeDelta = {width, height};
    r->pivot = {(width + kMargin) / width, (top + height) / height};
  }
  const float textWidth = width - 100.0f;
  if (GameObject* t = ui.TextAchievement.object().get()) {
    setSize(t, {textWidth, stacked ? 90.0f : 70.0f});
    mayShrink(t);
  }
  if (GameObject* t = ui.TextAchievement達成率.object().get()) {
    setSize(t, {textWidth, 36.0f});
    if (RectTransform* r = rect(t)) r->anchoredPosition.y = stacked ? -112.0f : -92.0f;
  }
  GameObject* share = child(box, "btmAchievementシェア");
  GameObject* review = child(box, "btmAchievementレビュー");
  if (stacked) {
    const glm::vec2 size(std::min(240.0f, width - 40.0f), 52.0f);
    setButtonSize(share, size);
    setButtonSize(review, size);
    put(share, {0.5f, 0}, {0.5f, 0}, {0, 16.0f + size.y + 8.0f});
    put(review, {0.5f, 0}, {0.5f, 0}, {0, 16.0f});
  } else {
    // side by side, narrower in a narrow box, where their labels may run on in two lines
    const float each = std::min(190.0f, (width - 3.0f * 12.0f) * 0.5f);
    setButtonSize(share, {each, 52.0f});
    setButtonSize(review, {each, 52.0f});
    put(share, {0.5f, 0}, {0.5f, 0}, {-(each * 0.5f + 6.0f), 16.0f});
    put(review, {0.5f, 0}, {0.5f, 0}, {each * 0.5f + 6.0f, 16.0f});
    for (GameObject* b : {share, review}) {
      if (!b) continue;
      for (const ObjectRef& c : b->children()) {
        if (UiText* t = c ? c->get<UiText>() : nullptr) {
          t->wrap = true;
          t->minFontSize = kSmallestFontSize;
        }
      }
    }
  }
  return messageTop;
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
    const float bar = std::max(0.0f, inner - 2.0f * (64.0f + gap));
    rows = {{{at("Text音量見出し"), inner - 160.0f - gap, false}, {at("Btm消音"), 160.0f, true}},
            {{at("Btm音量下げる"), 64.0f, true},
             {at("Text音量"), bar, false},
             {at("Btm音量上げる"), 64.0f, true}},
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
// under it, and the boxes filling the rest.
void fitMenuCanvas(Ui& ui, GameObject& canvas, glm::vec2 units) {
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
  if (tab >= kTabNarrowest) {
    const float row = 3.0f * tab + 40.0f;
    // centred when that keeps it off the close button, else from the left edge
    if (w * 0.5f + row * 0.5f > w - kMargin - kCornerButton.x - kGap)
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

  const float top = rowTop + tabHeight + gap;
  // A portrait window gives its long texts all the height there is.
  const float free = h - top - edge;
  const glm::vec2 panel(std::min(kPanelLargest.x, w - 2.0f * kMargin),
                        w >= h ? std::min(kPanelLargest.y, free) : free);
  const float centreFromTop = top + (h - top - edge) * 0.5f;
  // The boxes' positions belong to their slides (resting at Vec初期位置メニューBOX): the anchor
  // moves instead, so that the resting place is the free space's centre.
  const float restY = ui.Vec初期位置メニューBOX.y;
  const float anchorY = h > 0 ? (h - centreFromTop - restY) / h : 0.5f;
  for (const char* name : {"BOX_操作説明", "BOX_アイテム", "BOX_設定"}) {
    GameObject* box = child(&canvas, name);
    if (RectTransform* r = rect(box)) {
      r->sizeDelta = panel;
      r->anchor = {0.5f, anchorY};
    }
  }
  GameObject* guide = child(&canvas, "BOX_操作説明");
  const float inset = compact ? 12.0f : 20.0f;  // of the texts and the button from the edges
  const glm::vec2 video(std::min(320.0f, panel.x - 2.0f * kMargin), tabHeight);
  GameObject* videoButton = child(guide, "Btm動画ダッシュ");
  put(videoButton, {0.5f, 0}, {0.5f, 0}, {0, inset});
  setButtonSize(videoButton, video);
  GameObject* guideText = child(guide, "Text操作説明");
  GameObject* itemsText = child(&canvas, "BOX_アイテム/Textアイテム");
  mayShrink(guideText);
  mayShrink(itemsText);
  put(guideText, {0.5f, 1}, {0.5f, 1}, {0, -inset});
  setSize(guideText, {panel.x - 2.0f * kMargin, panel.y - 2.0f * inset - video.y - gap});
  put(itemsText, {0.5f, 1}, {0.5f, 1}, {0, -inset});
  setSize(itemsText, {panel.x - 2.0f * kMargin, panel.y - 2.0f * inset});
  fitSettings(child(&canvas, "BOX_設定"), panel);
}

}  // namespace

NoticePlace fitInterface(Ui& ui, glm::vec2 viewport, float pixelRatio) {
  NoticePlace notice;
  if (!(viewport.x > 0 && viewport.y > 0)) return notice;
  for (GameObject* c : {ui.Canvasゲーム.get(), ui.Canvasメニュー.get()}) {
    const Canvas* canvas = c ? c->get<Canvas>() : nullptr;
    if (!canvas) continue;
    const float scale = canvasScale(*canvas, viewport, pixelRatio);
    const glm::vec2 units = viewport / scale;
    setSize(c, units);
    if (c == ui.Canvasゲーム.get()) {
      notice.floor = (fitGameCanvas(ui, *c, units) + kGap) * scale;
      notice.scale = scale;
    } else {
      fitMenuCanvas(ui, *c, units);
    }
  }
  return notice;
}

}  // namespace tavuli
