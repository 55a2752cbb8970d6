// Missions: counters, the goal in turn order, the rate, the announcements and the box.
#include "world/gamestate/missions.h"

#include <cmath>

#include "ui_world.h"

namespace tavuli::testing {
namespace {

// Feeds mission words to CheckMission on the Manager and checks the results: counters, headline,
// rate and goal texts, the sound, the event lines and the sliding box. The UiWorld fixture has
// already run BeginGame and then cleared the recorded sounds and events, so a test hears and sees
// only what its own calls cause. The text helpers return the live strings, which change with the
// next call. Expected goals are written as line numbers of the fixture's text table through termOf
// and textOf.
class Missions : public UiWorld {
 protected:
  // Marks every goal of turns first..last done, straight on the counters.
  void doneTurns(int first, int last) {
    // Writes through the member pointers of the mission table, so nothing is announced; the goal
    // text stays as it was until the next CheckMission.
    for (const MissionRow& row : kMissions)
      if (row.turn >= first && row.turn <= last) manager->*(row.counter) = 1;
  }
  const std::string& headline() const { return ui->TextAchievement->text; }
  const std::string& rateLine() const { return ui->TextAchievement達成率->text; }
  const std::string& goal() const { return ui->TextMission->text; }
  bool heardAchievement() const { return heard("AudioClipUi達成"); }
};

TEST_F(Missions, TheRateIsTheFloorOfTheShareDone) {
  // One done of 21 is 4.76 and gives 4, and 20 done is 95.2 and gives 95, so 100 appears only when
  // all 21 are done.
  const std::pair<int, int> rows[] = {{0, 0}, {1, 4}, {7, 33}, {20, 95}, {21, 100}};
  for (auto [sum, rate] : rows) EXPECT_EQ(completionRate(sum), rate) << sum;
  for (int sum = 0; sum <= 21; ++sum) EXPECT_EQ(completionRate(sum), (100 * sum) / 21) << sum;
}

TEST_F(Missions, ANewGameShowsTheFirstGoalAndAllThatRemains) {
  EXPECT_EQ(headline(), "ゲームクリアまで残り　100%");
  EXPECT_EQ(rateLine(), "");
  EXPECT_EQ(goal(), termOf(26));
  EXPECT_EQ(ui->TextMissionDis->text, textOf(26));
}

TEST_F(Missions, CompletingTheFirstGoal) {
  manager->CheckMission("草３");
  EXPECT_EQ(manager->intMission草３, 1);
  EXPECT_EQ(headline(), "「" + termOf(26) + "」　達成！");
  EXPECT_EQ(rateLine(), "達成率4%");
  EXPECT_TRUE(heardAchievement());
  EXPECT_EQ(goal(), termOf(27));
  EXPECT_EQ(ui->TextMissionDis->text, textOf(27));
  EXPECT_TRUE(sawEvent("mission 草３ 4"));
  EXPECT_TRUE(sawEvent("goal 27"));
}

TEST_F(Missions, ALaterMissionRaisesTheRateButKeepsTheGoal) {
  manager->CheckMission("寒冷地");
  EXPECT_EQ(rateLine(), "達成率4%");
  EXPECT_EQ(goal(), termOf(26));
}

TEST_F(Missions, GoalOrderAroundTheLastTurns) {
  // The goal is the open turn with the lowest number: with 18 open it stays there although 19 is
  // done, and finishing 18 skips straight to turn 20. Afterwards 17 + 3 = 20 of 21 are done, hence
  // 95%.
  doneTurns(1, 17);
  manager->CheckMission("神聖なマンモス");  // turn 19 done, turn 18 still open
  EXPECT_EQ(goal(), termOf(67));
  manager->CheckMission("草食動物極寒耐性");
  EXPECT_EQ(goal(), termOf(44));
  manager->CheckMission("岬");
  EXPECT_EQ(headline(), termOf(69) + "！　「" + termOf(44) + "」　達成！");
  EXPECT_EQ(goal(), termOf(69));
  EXPECT_EQ(ui->TextMissionDis->text, textOf(69));
  EXPECT_EQ(rateLine(), "達成率95%");
}

TEST_F(Missions, TheHiddenCarnivoreIsAnnouncedButNeverTheGoal) {
  manager->CheckMission("肉食動物");
  EXPECT_EQ(headline(), "隠しユニット「" + termOf(46) + "」　出現！");
  EXPECT_EQ(rateLine(), "達成率4%");
  EXPECT_EQ(goal(), termOf(26));
  // With the hidden unit already counted, turns 1 to 20 make the sum 21. The call without a word
  // announces no mission but still refreshes the headline and the goal.
  doneTurns(1, 20);
  manager->CheckMission();
  EXPECT_EQ(headline(), "ゲームクリアまで残り　0%");
  EXPECT_EQ(goal(), termOf(69));
}

TEST_F(Missions, TheCapeWhileEarlierGoalsAreOpen) {
  manager->CheckMission("岬");
  EXPECT_EQ(headline(), termOf(69) + "！　「" + termOf(44) + "」　達成！");
  EXPECT_EQ(goal(), termOf(26));
}

TEST_F(Missions, AWordOutsideTheTableChangesNothingAndIsSilent) {
  manager->CheckMission("草3");  // ASCII digit: not the mission word
  EXPECT_EQ(manager->intMission草３, 0);
  EXPECT_EQ(headline(), "ゲームクリアまで残り　100%");
  EXPECT_FALSE(heardAchievement());
}

TEST_F(Missions, TheBoxJumpsOffScreenAndSlidesInEveryTime) {
  // Lets the slide begun at start-up finish, so that the jump below starts from the resting place.
  run(1.1);
  ASSERT_EQ(ui->BoxAchievement->anchoredPosition, glm::vec2(0, 0));
  manager->CheckMission("林３");
  EXPECT_EQ(ui->BoxAchievement->anchoredPosition, glm::vec2(2 * kCanvasWidth, 0));
  run(0.5);
  EXPECT_GT(ui->BoxAchievement->anchoredPosition.x, 0.0f);
  run(0.6);
  EXPECT_EQ(ui->BoxAchievement->anchoredPosition, glm::vec2(0, 0));
}

TEST_F(Missions, GoalTextsChangeOnlyWhenTheGoalDoes) {
  // A marker text shows a rewrite even where the same goal would be written again.
  ui->TextMissionDis->text = "読みかけ";
  events.clear();
  manager->CheckMission("寒冷地");
  EXPECT_EQ(ui->TextMissionDis->text, "読みかけ");
  for (const auto& e : events) EXPECT_NE(e.rfind("goal ", 0), 0u) << e;
}

TEST_F(Missions, ARepeatedWordAnnouncesAgain) {
  manager->CheckMission("斧");
  // Forgets the first announcement's sound, so the check below can only pass on the second one.
  recording->plays.clear();
  manager->CheckMission("斧");
  EXPECT_EQ(manager->intMission斧, 1);
  EXPECT_EQ(rateLine(), "達成率4%");
  EXPECT_TRUE(heardAchievement());
}

}  // namespace
}  // namespace tavuli::testing
