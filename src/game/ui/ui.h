// The one interface component: the message line and display names, missions and achievements,
// signs and icons over the scene, the switch button and the camera re-centring.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/binder.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui_model.h"

namespace tavuli {

class GameOutside;
class Manager;
class Unit;
class Hex;

// The text table: [column][line]; column 0 the term, column 1 the text of lines 0 to 70.
using TextTable = std::vector<std::vector<std::string>>;

class Ui : public ComponentOf<Ui>, public Bindable {
 public:
  std::string stringColorTextマークアップ = "<color=#6F514C>";
  ObjectRef Canvasゲーム;
  ObjectRef Canvasメニュー;
  Ref<RectTransform> BOX_操作説明;
  Ref<RectTransform> BOX_アイテム;
  Ref<UiText> Textアイテム;
  Ref<UiImage> img背景メニュー;
  glm::vec2 Vec初期位置Btm右下{0.0f};
  TweenHandle slotTweenerBtm右下;
  glm::vec2 Vec初期位置メニューBOX{0.0f};
  Ref<RectTransform> Btm右下;
  Ref<UiText> TextBtmSwich;
  Ref<UiImage> IcomBtmSwich;
  Ref<RectTransform> Canvas;  // the root rectangle; its width sets off-screen offsets
  Ref<RectTransform> BoxAchievement;
  TweenHandle slotTweenerMessage;
  Ref<UiText> TextMission;
  Ref<UiText> TextMissionDis;
  Ref<UiText> TextAchievement;
  Ref<UiText> TextAchievement達成率;
  Ref<UiText> TextMessage;
  ObjectRef Sign一時所有物;
  ObjectRef Sign拠点;
  ObjectRef Sign破壊;
  ObjectRef Signヒット;
  ObjectRef Sign逃避;
  ObjectRef Sign効果方向;
  Ref<ParticleEffect> Singダッシュ;
  Ref<SpriteDisplay> IconSign拠点;
  Ref<SpriteDisplay> IconSign一時所有物;
  SpritePtr Icon草食動物;
  SpritePtr Icon天候;
  SpritePtr Icon人類;
  SpritePtr Iconマンモス;
  SpritePtr Icon肉食動物;
  SpritePtr Icon種;
  SpritePtr Icon穀物;
  Color Color種子;
  ObjectRef Sign出現;
  TextTable DataTextArray;
  Ref<tavuli::Manager> Manager;
  // The game's outside on the Manager's object: the sounds and the camera rig the interface moves.
  Ref<GameOutside> Outside;

  // Links the buttons open (scene settings; https only).
  std::string stringURLストアページ = "https://play.google.com/store/apps/details?id=jp.tavuli";
  std::string stringURL動画 = "https://www.youtube.com/@tavuli";

  // --- message line and names ---
  // Builds the message for CASE about `unit` and shows it with one spin; "" clears the line.
  // The text the message for CASE about UNIT reads; "" for a word outside the table (`known`
  // says which).
  std::string MessageText(const std::string& CASE, Ref<Unit> UNIT, bool* known = nullptr) const;
  // Whether the message table has a message for that word.
  static bool knowsMessage(const std::string& CASE);
  void SetMessage(const std::string& CASE = "", Ref<Unit> unit = {});
  // The display name for a kind word, "一時変化", "外見" or "地形"; "" stands for none.
  std::string CheckName(const std::string& CASE, Ref<Unit> UNIT) const;
  // Shows a ready-made text on the message line with the same spin (a same text only stops a
  // running spin and sets the line upright).
  void ShowMessageText(const std::string& message);
  // Tells the player what happened to the save. A notice that matters (the save damaged, held
  // back by another game, or failing) opens the notice box over the game, which stays until the
  // player closes it, and stands in the menu until it is resolved: a failure or a held-back save
  // once saving works again, a damaged save for the rest of the game. Good news passes on the
  // message line.
  void ShowSaveNotice(SaveNotice notice);
  // Closes the notice box (its 閉じる button, Esc or Enter); the notice still stands in the menu.
  void CloseSaveNotice();
  // Whether the notice box is open over the game.
  bool saveNoticeOpen() const;
  // The notices that stand, newest first, and the text the menu shows for them ("" for none).
  std::vector<SaveNotice> standingNotices;
  std::string standingNoticeText() const;
  // The text the box and the menu show for `notice` ("" for one that passes).
  std::string saveNoticeText(SaveNotice notice) const;
  // A new game begins in a new interface: what still stands goes on standing there, in the menu
  // (the box was seen already). A damaged save belonged to the world that is gone.
  void carryNoticesOver(const std::vector<SaveNotice>& standing);
  void showStandingInMenu();
  // The objects of the notice box and the menu's line, by their names in the scene.
  static constexpr const char* kNoticeBox = "Box保存の知らせ";
  static constexpr const char* kNoticeText = "Box保存の知らせ/Text保存の知らせ";
  static constexpr const char* kNoticeClose = "Btm保存の知らせ閉じる";
  static constexpr const char* kNoticeMenuLine = "Box保存の知らせメニュー";
  static constexpr const char* kNoticeMenuText = "Box保存の知らせメニュー/Text保存の知らせメニュー";
  // (what the line shows where the window is short: the first line of each)
  static constexpr const char* kNoticeMenuHeadlines =
      "Box保存の知らせメニュー/Text保存の知らせメニュー短";
  // (and where it has only a corner of the tabs' row: a word or two for each)
  static constexpr const char* kNoticeMenuLabels =
      "Box保存の知らせメニュー/Text保存の知らせメニュー札";
  // The display name of a tile's terrain at its stage ("" for a code the names do not cover).
  std::string TerrainName(const Hex& tile) const;
  // Tells the player that the controlled unit cannot get to a tapped tile: its ground stops the
  // unit (`groundStops`, the terrain named), or no way the unit can pass leads there.
  void ShowUnreachable(const Hex& tile, bool groundStops);

  // --- missions ---
  // Announces the mission NAME, which the world has already marked done (Manager's counters),
  // with the completion rate, and moves the goal on; with no mission word it shows how much
  // remains.
  void CheckMission(const std::string& NAME = "");

  // --- signs ---
  void Sign出現表示(ObjectRef TRANS);
  void signIcon生成(const std::string& CASE, ObjectRef TRANSFORM);
  void sign効果方向生成(ObjectRef TRANSFORM発生源, ObjectRef TRANSFORM対象);
  void SetSign一時所有物(const std::string& CASE, Ref<Unit> UNIT);
  void SignHexEnter(Ref<Hex> HEX);
  SpritePtr SpriteIcon(const std::string& NAME) const;

  // --- buttons ---
  void BtmSwich表示();
  void Mode切替(const std::string& NAME = "");

  // Term and text of a line of the text table ("" outside the table).
  const std::string& term(int line) const;
  const std::string& text(int line) const;

  // Signs, icons and sounds wait for the end of start-up.
  bool gameStarted() const;

  void bind(Binder& b) override;
};

}  // namespace tavuli
