#include "game/ui/settings.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/persistence/save.h"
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
  setActive(Box読込確認, false);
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
  if (const std::optional<BroughtFile> file = engine().services().takeWorldFile())
    offerWorld(*file);
}

bool Settings::menuOpen() const {
  const GameObject* menu = Canvasメニュー.get();
  return menu && menu->activeInHierarchy();
}

void Settings::tellWorld(const std::string& text) {
  engine().services().notify(text);
}

void Settings::exportWorld() {
  Engine& e = engine();
  const GameOutside* outside = Outside.get();
  tavuli::Save* save = outside ? outside->Save.get() : nullptr;
  if (!save) {
    tellWorld("この世界は書き出せません");
    return;
  }
  // The world as it is now, not as last saved: the game saves only when control passes on.
  MemoryPrefStore world;
  save->saveInto(world);
  const ExportedFile out = e.services().exportWorld(worldFileText(world));
  if (!out.ok) {
    e.log.warn("the world could not be exported: " + out.error);
    tellWorld("世界を書き出せませんでした" + (out.error.empty() ? "" : "（" + out.error + "）"));
    return;
  }
  e.event("world exported " + (out.where.empty() ? out.name : out.where));
  tellWorld(out.where.empty() ? "世界を書き出しました（" + out.name + "）"
                              : "世界を書き出しました：" + out.where);
}

void Settings::offerWorld(const BroughtFile& file) {
  Engine& e = engine();
  const std::string name = file.name.empty() ? "" : "「" + file.name + "」";
  if (!file.error.empty()) {
    e.log.warn("the world file " + file.name + " could not be read: " + file.error);
    e.event("world refused");
    tellWorld("ファイル" + name + "を読めませんでした（" + file.error + "）");
    return;
  }
  WorldFile world = readWorldFile(file.text, e.log);
  if (!world.ok()) {
    e.event("world refused");
    tellWorld("ファイル" + name + "は読み込めません\n" + world.refusal);
    return;
  }
  // The question stands in the settings: the menu opens on them, which also puts away any
  // earlier question.
  if (!menuOpen()) e.press("Btmメニュー");
  // Where the settings are on show already they stay put, so a finger on its way to a button
  // finds it where it was.
  if (!settingsShown_) e.press("Btm設定");
  setActive(Box確認, false);
  int done = 0;
  for (int m : world.world.missions.value_or(std::vector<int>())) done += m != 0;
  const size_t units = world.world.units ? world.world.units->size() : 0;
  // (each count on a line of its own, short enough that its number never wraps away from it)
  if (Text読込確認)
    Text読込確認->text = "読み込んだ世界で今の世界を置き換えますか？\n" +
                         (name.empty() ? std::string() : name + "\n") + "達成した目標：" +
                         std::to_string(done) + "\n生きもの：" + std::to_string(units) +
                         "\n今の世界は、置き換える前に取っておきます";
  pending_ = std::move(world);
  setActive(Box読込確認, true);
  e.event("world offered");
}

void Settings::replaceWorld() {
  setActive(Box読込確認, false);
  if (!pending_) return;
  Engine& e = engine();
  PrefStore& prefs = e.prefs();
  // The world in play goes into the store first, so that the world kept aside is the one the
  // player leaves, not the last one saved.
  const GameOutside* outside = Outside.get();
  if (tavuli::Save* save = outside ? outside->Save.get() : nullptr) save->saveInto(prefs);
  const std::string kept = prefs.keepAsideWorld();
  if (kept.empty()) {
    pending_.reset();
    tellWorld("今の世界を取っておけなかったため、読み込みをやめました");
    return;
  }
  putWorld(prefs, *pending_);
  pending_.reset();
  e.services().notify("読み込んだ世界で始めます\n前の世界は取っておきました" +
                      (kept[0] == '/' ? "\n" + kept : std::string()));
  e.requestRestart();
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
  const GameOutside* outside = Outside.get();
  const tavuli::Ui* ui = outside ? outside->Ui.get() : nullptr;
  const float w = ui && ui->Canvas ? ui->Canvas->sizeDelta.x : 0.0f;
  const glm::vec2 rest = ui ? ui->Vec初期位置メニューBOX : glm::vec2(0.0f);

  // The menu's own buttons: the settings box waits to the right, or makes way to the left.
  // Opened or closed, the menu forgets its settings page and any question it was asking, so that
  // it always opens on the guide; a slide still under way would bring the box back.
  if (name == "Btmメニュー" || name == "Btmメニュー閉じる") {
    settingsShown_ = false;
    setActive(Box確認, false);
    setActive(Box読込確認, false);
    pending_.reset();
    if (BOX_設定) {
      e.tweens.KillAll(BOX_設定.object(), TweenKind::AnchorMove);
      BOX_設定->anchoredPosition = {2.0f * w, rest.y};
    }
    refresh();  // the window may have left fullscreen by other means
    return;
  }
  if (name == "Btm操作説明" || name == "Btmアイテム") {
    settingsShown_ = false;
    setActive(Box確認, false);
    setActive(Box読込確認, false);
    pending_.reset();
    if (BOX_設定) e.tweens.DOAnchorPos(BOX_設定.object(), {-2.0f * w, rest.y}, kBoxSlideSeconds);
    return;
  }

  // The world file's buttons change no setting.
  const bool worldFile = name == "Btm書き出す" || name == "Btm読み込む" ||
                         name == "Btm読込置き換える" || name == "Btm読込やめる";
  if (worldFile) {
    if (name == "Btm書き出す") {
      exportWorld();
    } else if (name == "Btm読み込む") {
      if (e.services().canPickWorldFile()) {
        e.services().pickWorldFile();  // the picker is word enough
      } else {
        tellWorld("読み込む世界のファイルを、このウィンドウにドロップしてください");
      }
    } else if (name == "Btm読込置き換える") {
      replaceWorld();
    } else {
      setActive(Box読込確認, false);
      pending_.reset();
      tellWorld("読み込みをやめました。今の世界はそのままです");
    }
    if (outside && outside->Audio) outside->Audio->audioPlay("Ui動作");
    return;
  }

  bool known = true;
  if (name == "Btm設定") {
    settingsShown_ = true;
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
    setActive(Box読込確認, false);
    pending_.reset();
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
  if (const GameOutside* outside = Outside.get())
    if (outside->Audio) outside->Audio->audioPlay("Ui動作");
}

void Settings::bind(Binder& b) {
  b.field("Manager", Outside);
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
  b.field("Btm書き出す", Btm書き出す, true);
  b.field("Btm読み込む", Btm読み込む, true);
  b.field("Box読込確認", Box読込確認, true);
  b.field("Text読込確認", Text読込確認, true);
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
