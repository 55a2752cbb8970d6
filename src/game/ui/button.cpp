// One dispatcher for every button of the two canvases, by the name of the pressed object.
#include "game/ui/button.h"

#include <string>

#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/ui/game_outside.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

constexpr double kBoxSlideSeconds = 0.5;
constexpr double kAchievementSlideSeconds = 1.0;
constexpr float kMenuBackgroundAlpha = 0.5f;
constexpr double kMenuBackgroundFade = 1.0;
constexpr int kItemsLine = 70;

// A capture that has not landed after this long never will (no display, disk full): the share
// gives up instead of waiting every frame for ever.
constexpr double kShareTimeoutSeconds = 5.0;

const char kShareText[] = "#Tavuli\n#タヴリ！\n";
const char kShareGaveUp[] = "画像を保存できず、シェアを中止しました";
// There is no store page for an iPhone: the review button says so instead of doing nothing.
const char kNoReviewOnIPhone[] = "iPhone 版はまだストアにないため、レビューは書けません";

float canvasWidth(const Ui& ui) {
  return ui.Canvas ? ui.Canvas->sizeDelta.x : 0.0f;
}

void place(Ref<RectTransform> rect, glm::vec2 at) {
  if (rect) rect->anchoredPosition = at;
}

void slide(Engine& e, Ref<RectTransform> rect, glm::vec2 to, double seconds) {
  if (rect) e.tweens.DOAnchorPos(rect.object(), to, seconds);
}

void setActive(ObjectRef obj, bool active) {
  if (obj) obj->SetActive(active);
}

void openMenu(Ui& ui, Engine& e) {
  const float w = canvasWidth(ui);
  const glm::vec2 rest = ui.Vec初期位置メニューBOX;
  setActive(ui.Canvasゲーム, false);
  setActive(ui.Canvasメニュー, true);
  setActive(ui.BOX_操作説明.object(), true);
  setActive(ui.BOX_アイテム.object(), true);
  // A slide or fade from before the menu was last closed would undo the fresh start.
  for (const Ref<RectTransform>& box : {ui.BOX_操作説明, ui.BOX_アイテム})
    if (box) e.tweens.KillAll(box.object(), TweenKind::AnchorMove);
  if (ui.img背景メニュー) {
    e.tweens.KillAll(ui.img背景メニュー.object(), TweenKind::Fade);
    ui.img背景メニュー->color.a = 0.0f;
    e.tweens.DOFade(ui.img背景メニュー.object(), kMenuBackgroundAlpha, kMenuBackgroundFade);
  }
  place(ui.BOX_操作説明, {2.0f * w, rest.y});
  place(ui.BOX_アイテム, {2.0f * w, rest.y});
  slide(e, ui.BOX_操作説明, rest, kBoxSlideSeconds);
  // the boxes open on their first pages
  if (GameObject* menu = ui.Canvasメニュー.get())
    for (const char* name : {"BOX_操作説明", "BOX_アイテム", "BOX_設定"})
      if (GameObject* box = menu->findChild(name).get())
        if (Pager* pager = box->get<Pager>()) pager->page = 0;
}

void closeMenu(Ui& ui, Engine&) {
  setActive(ui.Canvasゲーム, true);
  setActive(ui.Canvasメニュー, false);
}

void showGuide(Ui& ui, Engine& e) {
  const float w = canvasWidth(ui);
  const glm::vec2 rest = ui.Vec初期位置メニューBOX;
  place(ui.BOX_操作説明, {2.0f * w, rest.y});
  slide(e, ui.BOX_操作説明, rest, kBoxSlideSeconds);
  slide(e, ui.BOX_アイテム, {-2.0f * w, rest.y}, kBoxSlideSeconds);
}

void showItems(Ui& ui, Engine& e) {
  const float w = canvasWidth(ui);
  const glm::vec2 rest = ui.Vec初期位置メニューBOX;
  if (ui.Textアイテム)
    ui.Textアイテム->text = "【" + ui.term(kItemsLine) + "】" + "\n" + ui.text(kItemsLine);
  place(ui.BOX_アイテム, {2.0f * w, rest.y});
  slide(e, ui.BOX_アイテム, rest, kBoxSlideSeconds);
  slide(e, ui.BOX_操作説明, {-2.0f * w, rest.y}, kBoxSlideSeconds);
}

// Says what a button did: on the message line, and while the menu hides that line, in a passing
// notice over the menu as well.
void tell(Ui& ui, Engine& e, const std::string& text) {
  ui.ShowMessageText(text);
  if (!ui.Canvasゲーム || !ui.Canvasゲーム->activeInHierarchy()) e.services().notify(text);
}

// A link opens in the browser, which may come up behind the game's window: the player is told
// it did, or that it could not, with the address to open by hand.
void openLink(Ui& ui, Engine& e, const std::string& url, const std::string& page) {
  if (e.services().openURL(url))
    tell(ui, e, "ブラウザで" + page + "を開きました");
  else if (acceptableLink(url))
    tell(ui, e, page + "を開けませんでした\n" + url);
  else
    tell(ui, e, page + "のリンクが正しくないため、開けませんでした");
}

void openVideo(Ui& ui, Engine& e) {
  openLink(ui, e, ui.stringURL動画, "動画のページ");
}

void switchUnit(Ui& ui, Engine&) {
  tavuli::Manager* m = ui.Manager.get();
  if (!m) return;
  Unit* controlled = m->slotUnit選択.get();
  Hex* entered = controlled ? controlled->SlotHexEnter.get() : nullptr;
  // The button is hidden when there is nobody to switch to; a late press does nothing.
  if (entered && entered->SlotUnit拠点済) m->Unit切替(m->slotUnit選択, entered->SlotUnit拠点済);
  ui.BtmSwich表示();
}

void closeAchievement(Ui& ui, Engine& e) {
  slide(e, ui.BoxAchievement, {-2.0f * canvasWidth(ui), 0.0f}, kAchievementSlideSeconds);
}

void closeSaveNotice(Ui& ui, Engine&) {
  ui.CloseSaveNotice();
}

void openReview(Ui& ui, Engine& e) {
  if (e.services().isIPhone())
    tell(ui, e, kNoReviewOnIPhone);
  else
    openLink(ui, e, ui.stringURLストアページ, "ストアのページ");
}

using Action = void (*)(Ui&, Engine&);
struct ButtonRow {
  const char* name;
  Action action;  // nullptr: the share routine
};

// The button table, in its published order.
const ButtonRow kButtons[] = {
    {"Btmメニュー", openMenu},
    {"Btmメニュー閉じる", closeMenu},
    {"Btm操作説明", showGuide},
    {"Btmアイテム", showItems},
    {"Btm動画ダッシュ", openVideo},
    {"BtmSwich", switchUnit},
    {"BoxAchievement", closeAchievement},
    {"btmAchievement閉じる", closeAchievement},
    {"btmAchievementシェア", nullptr},
    {"btmAchievementレビュー", openReview},
    // the save's notice box; a tap on the box itself (a panel) does nothing nor reaches the world
    {Ui::kNoticeClose, closeSaveNotice},
};

}  // namespace

void button::ButtonPush() {
  const GameOutside* outside = Outside.get();
  if (!outside || !outside->Ui) return;
  Ui& ui = *outside->Ui;
  const std::string& name = gameObject().name;
  for (const ButtonRow& row : kButtons) {
    if (name != row.name) continue;
    if (row.action)
      row.action(ui, engine());
    else
      Share();
    if (outside->Audio) outside->Audio->audioPlay("Ui動作");
    return;
  }
}

void button::Share() {
  Engine& e = engine();
  Services& services = e.services();
  const std::string image = services.appDataPath() + "/image.png";
  if (services.fileExists(image)) services.deleteFile(image);
  services.captureScreenshot(image);

  const GameOutside* outside = Outside.get();
  Ref<Ui> ui = outside ? outside->Ui : Ref<Ui>();
  std::string url = "\nandroid " + (ui ? ui->stringURLストアページ : std::string());
  // In a browser the player found the game on its page: that address goes with the store's.
  const std::string page = services.pageAddress();
  if (acceptableLink(page)) url += "\nweb " + page;
  const double giveUpAt = e.clock.now() + kShareTimeoutSeconds;
  // Returns true while it must wait another frame.
  auto step = [&e, ui, url, image, giveUpAt]() {
    Services& s = e.services();
    if (s.fileExists(image)) {
      s.share(kShareText, url, image);
      return false;
    }
    if (e.clock.now() >= giveUpAt) {
      if (Ui* u = ui.get()) u->ShowMessageText(kShareGaveUp);
      e.log.info("share: the screenshot did not land in time; gave up");
      return false;
    }
    return true;
  };
  if (step()) e.clock.everyFrame(step);
}

void button::bind(Binder& b) {
  b.field("Manager", Outside);
}

}  // namespace tavuli
