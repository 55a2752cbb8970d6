#include "game/ui/settings.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"

namespace tavuli {

namespace {

constexpr double kBoxSlideSeconds = 0.5;  // as the menu's other boxes

void setActive(const ObjectRef& obj, bool on) {
  if (GameObject* o = obj.get()) o->SetActive(on);
}

std::string volumeBar(int volume) {
  std::string bar;
  for (int i = 0; i < Settings::kVolumeSteps; ++i) bar += i < volume ? "■" : "□";
  return bar;
}

}  // namespace

void Settings::Start() {
  PrefStore& prefs = engine().prefs();
  volume_ = std::clamp(prefs.GetInt(kKeyVolume, kVolumeSteps), 0, kVolumeSteps);
  muted_ = prefs.GetInt(kKeyMute, 0) != 0;
  uiSize_ = std::clamp(prefs.GetInt(kKeyUiSize, 1), 0, kUiSizes - 1);
  Services& services = engine().services();
  if (services.canFullscreen() && prefs.GetInt(kKeyFullscreen, 0) != 0 && !services.fullscreen())
    services.setFullscreen(true);
  setActive(Box確認, false);
  apply();
  refresh();
}

void Settings::apply() {
  engine().audio().setMasterVolume(muted_ ? 0.0f : float(volume_) / float(kVolumeSteps));
  for (const ObjectRef& c : {Canvasゲーム, Canvasメニュー})
    if (GameObject* o = c.get())
      if (Canvas* canvas = o->get<Canvas>()) {
        canvas->playerScale = kUiScale[uiSize_];
        canvas->readableScale = kUiReadableScale[uiSize_];
      }
}

void Settings::refresh() {
  Services& services = engine().services();
  if (Text音量) Text音量->text = volumeBar(volume_);
  if (Text消音) Text消音->text = muted_ ? "消音：オン" : "消音：オフ";
  const Ref<UiImage> sizes[kUiSizes] = {Btm文字小, Btm文字中, Btm文字大};
  for (int i = 0; i < kUiSizes; ++i)
    if (sizes[i]) sizes[i]->color = i == uiSize_ ? colorChosen : colorButton;
  setActive(Btm全画面, services.canFullscreen());
  showFullscreen(services.fullscreen());
  setActive(Btm終了, services.canQuit());
  // Told here as well as on the desktop's terminal, where few players look.
  if (Text保存先) {
    const std::string where = engine().prefs().savedIn();
    Text保存先->text =
        where.empty() ? "保存先：なし（この世界は保存されません）" : "保存先：" + where;
  }
}

void Settings::showFullscreen(bool on) {
  shownFullscreen_ = on;
  if (Text全画面) Text全画面->text = on ? "全画面：オン" : "全画面：オフ";
}

void Settings::FrameStep() {
  const bool on = engine().services().fullscreen();
  if (on != shownFullscreen_) showFullscreen(on);
}

void Settings::store() {
  PrefStore& prefs = engine().prefs();
  prefs.SetInt(kKeyVolume, volume_);
  prefs.SetInt(kKeyMute, muted_ ? 1 : 0);
  prefs.SetInt(kKeyUiSize, uiSize_);
  prefs.SetInt(kKeyFullscreen, engine().services().fullscreen() ? 1 : 0);
}

void Settings::press(const std::string& name) {
  Engine& e = engine();
  const GameOutside* outside = GameOutsideOf(Manager.get());
  const tavuli::Ui* ui = outside ? outside->Ui.get() : nullptr;
  const float w = ui && ui->Canvas ? ui->Canvas->sizeDelta.x : 0.0f;
  const glm::vec2 rest = ui ? ui->Vec初期位置メニューBOX : glm::vec2(0.0f);

  // The menu's own buttons: the settings box waits to the right, or makes way to the left.
  // Opened or closed, the menu forgets its settings page and any question it was asking, so that
  // it always opens on the guide; a slide still under way would bring the box back.
  if (name == "Btmメニュー" || name == "Btmメニュー閉じる") {
    setActive(Box確認, false);
    if (BOX_設定) {
      e.tweens.KillAll(BOX_設定.object(), TweenKind::AnchorMove);
      BOX_設定->anchoredPosition = {2.0f * w, rest.y};
    }
    refresh();  // the window may have left fullscreen by other means
    return;
  }
  if (name == "Btm操作説明" || name == "Btmアイテム") {
    setActive(Box確認, false);
    if (BOX_設定) e.tweens.DOAnchorPos(BOX_設定.object(), {-2.0f * w, rest.y}, kBoxSlideSeconds);
    return;
  }

  bool known = true;
  if (name == "Btm設定") {
    refresh();
    if (BOX_設定) {
      BOX_設定->anchoredPosition = {2.0f * w, rest.y};
      e.tweens.DOAnchorPos(BOX_設定.object(), rest, kBoxSlideSeconds);
    }
    if (ui) {
      for (const Ref<RectTransform>& other : {ui->BOX_操作説明, ui->BOX_アイテム})
        if (other) e.tweens.DOAnchorPos(other.object(), {-2.0f * w, rest.y}, kBoxSlideSeconds);
    }
  } else if (name == "Btm音量下げる" || name == "Btm音量上げる") {
    volume_ = std::clamp(volume_ + (name == "Btm音量上げる" ? 1 : -1), 0, kVolumeSteps);
    muted_ = false;  // changing the volume means wanting to hear it
  } else if (name == "Btm消音") {
    muted_ = !muted_;
  } else if (name == "Btm文字小" || name == "Btm文字中" || name == "Btm文字大") {
    uiSize_ = name == "Btm文字小" ? 0 : name == "Btm文字中" ? 1 : 2;
  } else if (name == "Btm全画面") {
    e.services().setFullscreen(!e.services().fullscreen());
  } else if (name == "Btm終了") {
    e.services().quit();
  } else if (name == "Btm新しいゲーム") {
    setActive(Box確認, true);
  } else if (name == "Btm新しいゲームやめる") {
    setActive(Box確認, false);
  } else if (name == "Btm新しいゲーム確定") {
    setActive(Box確認, false);
    e.requestNewGame();
  } else {
    known = false;
  }
  if (!known) return;
  apply();
  refresh();
  if (name != "Btm設定" && name != "Btm新しいゲーム" && name != "Btm新しいゲームやめる" &&
      name != "Btm新しいゲーム確定" && name != "Btm終了")
    store();
  if (const GameOutside* outside = GameOutsideOf(Manager.get()))
    if (outside->Audio) outside->Audio->audioPlay("Ui動作");
}

void Settings::bind(Binder& b) {
  b.field("Manager", Manager);
  b.field("BOX_設定", BOX_設定);
  b.field("Text音量", Text音量);
  b.field("Text消音", Text消音);
  b.field("Btm文字小", Btm文字小);
  b.field("Btm文字中", Btm文字中);
  b.field("Btm文字大", Btm文字大);
  b.field("Text全画面", Text全画面);
  b.field("Text保存先", Text保存先, true);
  b.field("Btm全画面", Btm全画面);
  b.field("Btm終了", Btm終了);
  b.field("Box確認", Box確認);
  b.field("Canvasゲーム", Canvasゲーム);
  b.field("Canvasメニュー", Canvasメニュー);
  b.field("colorChosen", colorChosen, true);
  b.field("colorButton", colorButton, true);
}

void SettingsButton::ButtonPush() {
  if (tavuli::Settings* s = Settings.get()) s->press(gameObject().name);
}

void SettingsButton::bind(Binder& b) {
  b.field("Settings", Settings);
}

}  // namespace tavuli
