// The message line: every word of the message table, the spin, and the event line.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "ui_world.h"

namespace tavuli::testing {
namespace {

const std::string C = "<color=#6F514C>";
const std::string E = "</color>";

class MessageLine : public UiWorld {
 protected:
  const std::string& shown() const { return ui->TextMessage->text; }
  float angleFromUpright() const {
    // q and -q are the same turn: a full 360° turn ends at -identity.
    const glm::quat q = ui->TextMessage->gameObject().node().localRotation;
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
  }
};

TEST_F(MessageLine, EveryWordOfTheTable) {
  // A grade-1 human carrying wood (state 1), standing on grass ("20", stage 1 -> term 2).
  Ref<Unit> human = makeUnit("人類", 1, 1);
  human->SlotHexEnter = makeHex("20", 1);
  const std::string humanName = termOf(48) + "（" + termOf(52) + "）";
  struct Row {
    const char* word;
    std::string expected;
  };
  const Row rows[] = {
      {"切り替え", "操作ユニット切り替え\n" + C + humanName + E},
      {"逃避", "逃避\n" + C + humanName + E},
      {"繁殖", "繁殖\n" + C + humanName + E},
      {"肉使用", "肉使用（" + termOf(2) + "）\n" + C + humanName + E},
      {"天候変化", "天候変化（" + termOf(2) + "）\n" + C + humanName + E},
      {"獲得", "獲得\n" + C + termOf(59) + E},
      {"樹木伐採", "樹木伐採\n" + C + termOf(59) + E},
      {"木材使用武器", "木材使用\n" + C + termOf(59) + E},
      {"狩り成功", "狩り成功\n" + C + termOf(59) + E},
      {"耐性獲得", "耐性獲得\n" + C + termOf(52) + E},
      {"種子使用", "種子使用\n" + C + termOf(2) + E},
      {"降雨", "雨の恵み\n" + C + termOf(2) + E},
      {"乾燥", "乾燥被害\n" + C + termOf(2) + E},
      {"寒波", "寒波\n" + C + termOf(2) + E},
      {"木材使用", "木材使用\n" + C + termOf(2) + E},
      {"消失", "獲得物を消失"},
      {"争い", "争い"},
      {"通行不可", "通行不可"},
      {"", ""},
      {"不明な言葉", ""},
  };
  ui->SetMessage("争い");  // start from a text no row shows twice in a row
  for (const Row& row : rows) {
    ui->SetMessage(row.word, human);
    EXPECT_EQ(shown(), row.expected) << row.word;
  }
}

TEST_F(MessageLine, WordsWithoutAUnitNeedNone) {
  for (const char* word : {"消失", "争い", "通行不可"}) {
    ui->SetMessage(word);
    EXPECT_EQ(shown(), word == std::string("消失") ? "獲得物を消失" : word);
  }
}

TEST_F(MessageLine, NamesOutsideTheTablesLeaveAnEmptyColouredName) {
  Ref<Unit> human = makeUnit("人類", 0, 0);
  human->SlotHexEnter = makeHex("21", 5);  // a hut has no terrain name
  ui->SetMessage("種子使用", human);
  EXPECT_EQ(shown(), "種子使用\n" + C + E);
  ui->SetMessage("獲得", human);  // empty-handed
  EXPECT_EQ(shown(), "獲得\n" + C + E);
  ui->SetMessage("耐性獲得", human);  // grade 0: the plain humans name
  EXPECT_EQ(shown(), "耐性獲得\n" + C + termOf(48) + E);
}

TEST_F(MessageLine, ACarnivoreAndAPlainCloudKeepTheirWords) {
  ui->SetMessage("逃避", makeUnit("肉食動物"));
  EXPECT_EQ(shown(), "逃避\n" + C + "肉食動物" + E);
  ui->SetMessage("切り替え", makeUnit("天候", 0, 0));
  EXPECT_EQ(shown(), "操作ユニット切り替え\n" + C + "雲" + E);
}

TEST_F(MessageLine, ANewTextSpinsOnceAndEndsUpright) {
  ui->SetMessage("争い");
  ASSERT_TRUE(ui->slotTweenerMessage.active());
  run(0.1);
  EXPECT_GT(angleFromUpright(), 10.0f);  // mid-turn
  run(0.4);
  EXPECT_FALSE(ui->slotTweenerMessage.active());
  EXPECT_LT(angleFromUpright(), 0.5f);
}

TEST_F(MessageLine, TheSameTextTwiceStopsTheSpinAndStartsNoNewOne) {
  ui->SetMessage("争い");
  run(0.1);
  ASSERT_GT(angleFromUpright(), 10.0f);
  events.clear();
  ui->SetMessage("争い");
  EXPECT_EQ(shown(), "争い");
  EXPECT_FALSE(ui->slotTweenerMessage.active());
  EXPECT_LT(angleFromUpright(), 0.01f);  // upright at once
  run(0.1);
  EXPECT_LT(angleFromUpright(), 0.01f);  // and it stays so
  EXPECT_TRUE(events.empty());
}

TEST_F(MessageLine, AnUnknownWordClearsTheLineWithASpin) {
  ui->SetMessage("通行不可");
  run(0.5);
  const size_t warnings = engine.log.warnings();
  ui->SetMessage("どれでもない");
  EXPECT_EQ(shown(), "");
  EXPECT_TRUE(ui->slotTweenerMessage.active());
  EXPECT_EQ(engine.log.warnings(), warnings + 1) << "the game asked for a message it lacks";
  // The leaving-a-tile call with the empty word clears a shown "通行不可" the same way, as it
  // is meant to: no warning.
  ui->SetMessage("通行不可");
  ui->SetMessage("", makeUnit("草食動物"));
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(engine.log.warnings(), warnings + 1);
}

TEST_F(MessageLine, StartUpLeavesAnEmptyLineWithoutAnEvent) {
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(ui->slotTweenerMessage.active());
}

TEST_F(MessageLine, EachNewTextIsOneEventLineWithEscapedBreaks) {
  ui->SetMessage("繁殖", makeUnit("草食動物"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "message 繁殖\\n" + C + termOf(45) + E);
}

}  // namespace
}  // namespace tavuli::testing
