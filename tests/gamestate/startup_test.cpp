// Start-up: mission counters from the store, the first unit, silence while building, CountHex.
#include <gtest/gtest.h>

#include "game/persistence/save.h"
#include "support/world_fixture.h"
#include "world/gamestate/missions.h"
#include "world/gamestate/vocabulary.h"

namespace tavuli::test {
namespace {

const std::map<std::string, std::string> kPlainMap = {
    {"MapRemake - 1", mapTable("21", {{{10, 10}, "92"}})}};

std::string counters(const Manager& m) {
  std::string s;
  for (size_t k = 0; k < kMissions.size(); ++k) s += std::to_string(m.mission(k));
  return s;
}

TEST(StartUp, MissionCountersComeFromTheStoredString) {
  struct Case {
    std::optional<std::string> stored;
    const char* counters;
    bool diagnostic;
  } cases[] = {
      {std::nullopt, "000000000000000000000", false},
      {"1101", "110100000000000000000", false},                       // short: padded with 0
      {"1111111111111111111110000", "111111111111111111111", false},  // long: first 21 only
      {"1x1", "101000000000000000000", true},                         // a non-digit reads 0
      {"1草1", "101000000000000000000", true},                        // characters, not bytes
      {"1920", "111000000000000000000", true},  // a counter is done or not: any other digit is done
  };
  for (const auto& c : cases) {
    std::map<std::string, PrefValue> stored;
    if (c.stored) stored[save_keys::kMissions] = *c.stored;
    GameWorld w(stored, kPlainMap);
    w.start();
    EXPECT_EQ(counters(*w.manager), c.counters) << c.stored.value_or("(none)");
    EXPECT_EQ(w.warningsMentioning("STRING実績") > 0, c.diagnostic) << c.stored.value_or("(none)");
  }
}

TEST(StartUp, TheRateOfADamagedCounterStringStaysWithin0To100) {
  GameWorld w({{save_keys::kMissions, std::string(21, '9')}}, kPlainMap);
  w.start();
  ASSERT_TRUE(w.ui->TextAchievement);
  EXPECT_EQ(w.ui->TextAchievement->text, "ゲームクリアまで残り　0%");
  EXPECT_EQ(completionRate(21 * 9), 100);
  EXPECT_EQ(completionRate(-5), 0);
  w.save->save();
  EXPECT_EQ(w.prefs->GetString(save_keys::kMissions), std::string(21, '1'));
}

TEST(StartUp, FirstRunIsSilentAndShowsNoAppearanceSigns) {
  GameWorld w({}, kPlainMap);
  w.start();
  EXPECT_TRUE(w.manager->boolゲーム開始);
  EXPECT_TRUE(w.sound->plays.empty());
  EXPECT_EQ(w.count("Sign出現(Clone)"), 0u);
  // the props were made all the same: every "21" tile is plain, the origin shows its tree
  EXPECT_EQ(w.count("Obj_樹木(Clone)"), 1u);
  // the dash puffs travel with the first unit
  ASSERT_TRUE(w.ui->Singダッシュ);
  EXPECT_EQ(w.ui->Singダッシュ->gameObject().parent(), w.manager->slotUnit選択->gameObject().ref());
  // the camera follows it
  EXPECT_EQ(w.camera->Transform追跡対象, w.manager->slotUnit選択->ThisTransform);
}

TEST(StartUp, TextTableIsLoadedAndMarkedUp) {
  std::string text;
  for (int i = 0; i < 71; ++i)
    text += i == 3 ? "草,草が生えた。\n" : "語" + std::to_string(i) + ",\n";
  auto tables = kPlainMap;
  tables["TextRemake - ja"] = text;
  GameWorld w({}, tables);
  w.start();
  ASSERT_EQ(w.ui->DataTextArray.size(), 2u);
  ASSERT_EQ(w.ui->DataTextArray[1].size(), 71u);
  EXPECT_EQ(w.ui->DataTextArray[0][3], "草");
  EXPECT_EQ(w.ui->DataTextArray[1][3],
            w.ui->stringColorTextマークアップ + "草</color>が生えた。\n");
}

TEST(StartUp, CanvasesAndTemplatesAreSetForPlay) {
  GameWorld w({}, kPlainMap);
  w.start();
  EXPECT_TRUE(w.ui->Canvasゲーム->activeSelf());
  EXPECT_FALSE(w.ui->Canvasメニュー->activeSelf());
  EXPECT_FALSE(w.ui->Sign一時所有物->activeSelf());
  EXPECT_FALSE(w.manager->OriginalWorld->activeSelf());
}

TEST(CountHex, CountsOnlyBasedSpearCarriers) {
  GameWorld w({}, kPlainMap);
  w.start();
  EXPECT_EQ(w.manager->CountHex("人類槍"), 0);
  w.basedUnit("人類", w.tile(2, 2), vocab::kHuman槍);
  w.basedUnit("人類", w.tile(3, 2), vocab::kHuman斧);  // not the spear
  w.basedUnit("人類2", w.tile(5, 5), vocab::kHuman槍);
  w.basedUnit("マンモス", w.tile(6, 6));  // not a human
  // a spear carrier without a base
  Ref<Unit> roaming = w.map->Unit配置("人類", Ref<Hex>(w.tile(8, 8)));
  roaming->int一時変化 = vocab::kHuman槍;
  EXPECT_EQ(w.manager->CountHex("人類槍"), 2);
  EXPECT_EQ(w.manager->CountHex("人類斧"), 0);  // defined for the spear only
}

}  // namespace
}  // namespace tavuli::test
