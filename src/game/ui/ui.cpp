/*
 * Looks up lines of the interface's text table by column and line, and ties the component's fields
 * to their names in the scene.
 */
#include "game/ui/ui.h"

#include "game/ui/game_outside.h"
#include "world/gamestate/manager.h"

namespace tavuli {

const std::string& Ui::term(int line) const {
  // Static, so the reference returned for a line outside the table outlives the call.
  static const std::string kEmpty;
  // The sign is tested before the cast, since -1 as a size_t would be a huge index.
  if (DataTextArray.empty() || line < 0 || size_t(line) >= DataTextArray[0].size()) return kEmpty;
  return DataTextArray[0][size_t(line)];
}

const std::string& Ui::text(int line) const {
  static const std::string kEmpty;
  // Column 1 is checked against its own length, so a line may have a term and still no text.
  if (DataTextArray.size() < 2 || line < 0 || size_t(line) >= DataTextArray[1].size())
    return kEmpty;
  return DataTextArray[1][size_t(line)];
}

void Ui::bind(Binder& b) {
  // MessageText closes this with "</color>", so a value from the scene must be an opening colour
  // tag.
  b.field("stringColorTextマークアップ", stringColorTextマークアップ, true);
  b.field("Canvasゲーム", Canvasゲーム);
  b.field("Canvasメニュー", Canvasメニュー);
  b.field("BOX_操作説明", BOX_操作説明);
  b.field("BOX_アイテム", BOX_アイテム);
  b.field("Textアイテム", Textアイテム);
  b.field("img背景メニュー", img背景メニュー);
  b.field("Vec初期位置Btm右下", Vec初期位置Btm右下, true);          // recorded at start
  b.field("Vec初期位置メニューBOX", Vec初期位置メニューBOX, true);  // recorded at start
  b.field("Btm右下", Btm右下);
  b.field("TextBtmSwich", TextBtmSwich);
  b.field("IcomBtmSwich", IcomBtmSwich);
  // Settings::press parks its box two of these widths aside: x = 2000 for a width of 1000.
  b.field("Canvas", Canvas);
  b.field("BoxAchievement", BoxAchievement);
  b.field("TextMission", TextMission);
  b.field("TextMissionDis", TextMissionDis);
  b.field("TextAchievement", TextAchievement);
  b.field("TextAchievement達成率", TextAchievement達成率);
  b.field("TextMessage", TextMessage);
  b.field("Sign一時所有物", Sign一時所有物);
  b.field("Sign拠点", Sign拠点);
  b.field("Sign破壊", Sign破壊);
  b.field("Signヒット", Signヒット);
  b.field("Sign逃避", Sign逃避);
  b.field("Sign効果方向", Sign効果方向);
  b.field("Singダッシュ", Singダッシュ);
  b.field("IconSign拠点", IconSign拠点);
  b.field("IconSign一時所有物", IconSign一時所有物);
  b.field("Icon草食動物", Icon草食動物);
  b.field("Icon天候", Icon天候);
  b.field("Icon人類", Icon人類);
  b.field("Iconマンモス", Iconマンモス);
  b.field("Icon肉食動物", Icon肉食動物);
  b.field("Icon種", Icon種);
  b.field("Icon穀物", Icon穀物);
  b.field("Color種子", Color種子);
  b.field("Sign出現", Sign出現);
  b.field("Manager", Manager);
  // The same scene name as the line above: one object carries both components, and each reference
  // takes its own type.
  b.field("Manager", Outside);
  b.field("stringURLストアページ", stringURLストアページ, true);
  b.field("stringURL動画", stringURL動画, true);
}

}  // namespace tavuli
