// The settings box of the menu: sound volume and mute, the size of the interface, fullscreen,
// quitting, a new game after a confirmation, where the game is saved, and the world carried
// between devices: exported as a file, or replaced by one the player brings (picked, dropped on
// the window), after the file is read like a save and the player has confirmed. Its buttons carry a
// `SettingsButton`, which hands the press to this component by the button's object name; the menu's
// own tab buttons carry one too, so the settings box makes way when they show another box.
//
// The player's choices are kept in the preference store under keys of their own (kKey...): the
// saved world's keys are never written here.
#pragma once

#include <optional>
#include <string>

#include "engine/binder.h"
#include "engine/scene.h"
#include "engine/ui_model.h"
#include "game/persistence/world_file.h"

namespace tavuli {

class GameOutside;

class Settings : public ComponentOf<Settings>, public Bindable {
 public:
  static constexpr const char* kKeyVolume = "設定音量";
  static constexpr const char* kKeyMute = "設定消音";
  static constexpr const char* kKeyUiSize = "設定UIサイズ";
  static constexpr const char* kKeyFullscreen = "設定全画面";
  static constexpr int kVolumeSteps = 10;  // the volume runs 0..10
  static constexpr int kUiSizes = 3;       // small, standard, large
  // The interface's size at each step, times the size that fits the window.
  static constexpr float kUiScale[kUiSizes] = {0.85f, 1.0f, 1.2f};
  // ... and times the least readable size, where that is larger: each step at least 15 % up.
  static constexpr float kUiReadableScale[kUiSizes] = {1.0f, 1.16f, 1.35f};

  // The game's outside, which the scene hands over as the object "Manager" that carries it.
  Ref<GameOutside> Outside;
  Ref<RectTransform> BOX_設定;
  Ref<UiText> Text音量;
  Ref<UiText> Text消音;
  Ref<UiImage> Btm文字小;
  Ref<UiImage> Btm文字中;
  Ref<UiImage> Btm文字大;
  Ref<UiText> Text全画面;
  Ref<UiText> Text保存先;  // optional
  ObjectRef Btm全画面;
  ObjectRef Btm終了;
  ObjectRef Box確認;
  // The world file's buttons and the question before a world is replaced (all optional).
  ObjectRef Btm書き出す;
  ObjectRef Btm読み込む;
  ObjectRef Box読込確認;
  Ref<UiText> Text読込確認;
  ObjectRef Canvasゲーム;
  ObjectRef Canvasメニュー;
  Color colorChosen{0.85f, 0.69f, 0.5f, 1.0f};  // the chosen size's button
  Color colorButton{0.96f, 0.92f, 0.87f, 1.0f};

  int volume() const { return volume_; }
  bool muted() const { return muted_; }
  int uiSize() const { return uiSize_; }

  // The press of a settings button (or of a menu tab), by its object name.
  void press(const std::string& name);

  Settings() { hooks_ = kHookFrameStep; }
  void Start() override;
  // Keeps the fullscreen label true to the window: a browser leaves fullscreen by itself (Esc,
  // the back gesture), and a window manager may too. Takes a world file the player brought.
  void FrameStep() override;
  // A world file brought to import: refused with the reason, or asked about in the settings,
  // which open for it.
  void offerWorld(const BroughtFile& file);
  bool askingToReplace() const { return pending_.has_value(); }
  void bind(Binder& b) override;

 private:
  void apply();
  void refresh();
  void showFullscreen(bool on);
  void store();
  bool menuOpen() const;
  void exportWorld();
  void replaceWorld();
  // What the world file's buttons did, in a passing notice over everything, the menu included
  // (the path of an exported file, the reason a file is refused).
  void tellWorld(const std::string& text);
  std::optional<WorldFile> pending_;  // the world the player is asked about
  bool settingsShown_ = false;        // the settings box is the menu's box on show
  int volume_ = kVolumeSteps;
  bool muted_ = false;
  int uiSize_ = 1;
  bool shownFullscreen_ = false;
};

// On every settings button, and on the menu's tab buttons: passes the press on to `Settings`.
class SettingsButton : public ComponentOf<SettingsButton>, public Bindable {
 public:
  Ref<tavuli::Settings> Settings;
  void ButtonPush() override;
  void bind(Binder& b) override;
};

}  // namespace tavuli
