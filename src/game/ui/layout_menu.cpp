// The menu canvas's layout: the close button and the tabs, and the guide, the items and the
// settings beside or over the controlled unit, their pages turning where they need more room.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ui_model.h"
#include "game/ui/layout_parts.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"

namespace tavuli::layout_parts {

// The menu's line tells the whole of a standing notice on a window this tall, in layout units;
// a shorter one keeps its room for the pages, and the line gives the headlines alone.
constexpr float kNoticeLineWholeFrom = 700.0f;
constexpr float kNoticeInRowNarrowest = 150.0f;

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
  offerPageTurn(row.before, page > 0);
  offerPageTurn(row.after, page + 1 < pages);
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

}  // namespace tavuli::layout_parts
