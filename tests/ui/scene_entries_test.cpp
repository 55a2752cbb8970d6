// The shipped interface: every button of the table, the sign templates and the guide, and the
// menu working end to end on the real scene.
#include <gtest/gtest.h>

#include "game/ui/button.h"
#include "game/ui/fade.h"
#include "support/world_fixture.h"

namespace tavuli {
namespace {

// Builds the whole shipped world and checks that the interface loaded from its scene data is
// complete and wired: buttons, sign templates, icons, links and the guide. Each test makes its own
// GameWorld and stops at once on build errors, because the later lookups rely on a finished scene.
// The last test also starts the game and opens and closes the menu by pressing buttons by name.
TEST(ShippedInterface, EveryButtonOfTheTableIsOnACanvas) {
  test::GameWorld world;
  ASSERT_TRUE(world.buildErrors.empty()) << world.buildErrors.front();
  for (const char* name : {"Btmメニュー", "Btmメニュー閉じる", "Btm操作説明", "Btmアイテム",
                           "Btm動画ダッシュ", "BtmSwich", "BoxAchievement", "btmAchievement閉じる",
                           "btmAchievementシェア", "btmAchievementレビュー"}) {
    auto all = world.scene.findAll(name);
    // Asserted before all[0] is read, so a missing name ends the test instead of indexing an empty
    // list.
    ASSERT_EQ(all.size(), 1u) << name;
    EXPECT_NE(all[0]->get<UiButton>(), nullptr) << name;
    EXPECT_NE(all[0]->get<button>(), nullptr) << name;
    EXPECT_NE(all[0]->get<RectTransform>(), nullptr) << name;
  }
}

TEST(ShippedInterface, SignTemplatesIconsAndLinks) {
  test::GameWorld world;
  ASSERT_TRUE(world.buildErrors.empty()) << world.buildErrors.front();
  Ui& ui = *world.ui;
  for (ObjectRef t : {ui.Sign効果方向, ui.Signヒット, ui.Sign逃避}) {
    ASSERT_TRUE(t);
    EXPECT_NE(t->get<Fade>(), nullptr) << t->name;
  }
  for (ObjectRef t : {ui.Sign一時所有物, ui.Sign拠点, ui.Sign破壊, ui.Signヒット, ui.Sign逃避,
                      ui.Sign効果方向, ui.Sign出現})
    EXPECT_FALSE(t->activeSelf()) << t->name << ": templates wait hidden";
  // The icon reference must lead to the child inside this very template, not to another object of
  // that name.
  EXPECT_EQ(ui.Sign拠点->findChild("IconSign拠点"), ui.IconSign拠点.object());
  for (const char* kind : {"草食動物", "天候", "人類", "マンモス", "肉食動物"}) {
    SpritePtr icon = ui.SpriteIcon(kind);
    ASSERT_TRUE(icon) << kind;
    EXPECT_FALSE(icon->glyph.empty()) << kind;
  }
  EXPECT_TRUE(ui.Icon種 && ui.Icon穀物);
  // Searching backwards from position 0 can match only at the start, so 0 means the address has
  // this prefix.
  EXPECT_EQ(ui.stringURLストアページ.rfind("https://", 0), 0u);
  EXPECT_EQ(ui.stringURL動画.rfind("https://", 0), 0u);
  const UiText* guide = ui.BOX_操作説明->gameObject().getInChildren<UiText>();
  ASSERT_NE(guide, nullptr);
  EXPECT_NE(guide->text.find("スティック"), std::string::npos);
  EXPECT_NE(guide->text.find("Escキーでメニューを開閉"), std::string::npos)
      << "the guide names the menu's key";
}

TEST(ShippedInterface, StartUpShowsTheFirstGoalAndTheMenuOpens) {
  test::GameWorld world;
  ASSERT_TRUE(world.buildErrors.empty()) << world.buildErrors.front();
  world.start();
  Ui& ui = *world.ui;
  // Column 0 holds the terms; comparing with the loaded table lets its wording change without
  // breaking the test.
  EXPECT_EQ(ui.TextMission->text, ui.DataTextArray[0][26]);
  EXPECT_EQ(ui.TextAchievement->text, "ゲームクリアまで残り　100%");
  EXPECT_TRUE(ui.Canvasゲーム->activeSelf());
  EXPECT_FALSE(ui.Canvasメニュー->activeSelf());
  EXPECT_TRUE(world.engine.press("Btmメニュー"));
  // 40 frames are about 0.67 seconds, enough for the menu box to reach its resting place.
  for (int i = 0; i < 40; ++i) world.engine.frame(1.0 / 60.0);
  EXPECT_TRUE(ui.Canvasメニュー->activeSelf());
  EXPECT_EQ(ui.BOX_操作説明->anchoredPosition, ui.Vec初期位置メニューBOX);
  EXPECT_TRUE(world.engine.press("Btmメニュー閉じる"));
  EXPECT_TRUE(ui.Canvasゲーム->activeSelf());
}

}  // namespace
}  // namespace tavuli
