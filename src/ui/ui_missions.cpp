// Missions: the 21 counters, the current goal in turn order, the completion rate and the
// achievement box that slides in from the right.
#include <cmath>
#include <string>

#include "gamestate/manager.h"
#include "platform/engine.h"
#include "presentation/audio.h"
#include "ui/missions.h"
#include "ui/ui.h"

namespace tavuli {

namespace {

constexpr double kBoxSlideSeconds = 1.0;
constexpr int kClosingLine =
    69;  // the goal when all twenty are done; opens the cape's announcement
// The same line as the carnivore's row in the table below, so the two must change together.
constexpr int kCarnivoreNameLine = 46;

}  // namespace

// The mission table in save order (the order of the counters and of the saved digits).
const MissionRow kMissions[kMissionCount] = {
    {"草３", &Manager::intMission草３, 1, 26},
    {"林３", &Manager::intMission林３, 2, 27},
    {"焚き火", &Manager::intMission焚き火, 3, 28},
    {"こん棒", &Manager::intMissionこん棒, 4, 29},
    {"草食動物３", &Manager::intMission草食動物３, 5, 30},
    {"人類", &Manager::intMission人類, 6, 31},
    {"乾燥耐性", &Manager::intMission乾燥耐性, 7, 32},
    {"オアシス", &Manager::intMissionオアシス, 8, 33},
    {"小さいマンモス", &Manager::intMission小さいマンモス, 9, 34},
    {"草の家", &Manager::intMission草の家, 10, 35},
    {"斧", &Manager::intMission斧, 11, 36},
    {"寒冷地", &Manager::intMission寒冷地, 12, 37},
    {"大きいマンモス", &Manager::intMission大きいマンモス, 13, 38},
    {"寒冷耐性", &Manager::intMission寒冷耐性, 14, 39},
    {"マンモスハウス", &Manager::intMissionマンモスハウス, 15, 40},
    {"槍", &Manager::intMission槍, 16, 41},
    {"極寒耐性", &Manager::intMission極寒耐性, 17, 42},
    {"神聖なマンモス", &Manager::intMission神聖なマンモス, 19, 43},
    {"岬", &Manager::intMission岬, 20, 44},
    {"肉食動物", &Manager::intMission肉食動物, kHiddenMission, 46},
    {"草食動物極寒耐性", &Manager::intMission草食動物極寒耐性, 18, 67},
};

int completionRate(int doneSum) {
  // Single precision, as the rate has always been computed: for 0..21 it equals floor(100 S / 21).
  const float rate = static_cast<float>(doneSum) / 21.0f * 100.0f;
  // Rounding down keeps 100 for the full set: 1 done gives 4, 20 give 95 and 21 give 100. All
  // twenty goals without the hidden carnivore therefore stop at 95.
  return static_cast<int>(std::floor(rate));
}

int currentGoalLine(const tavuli::Manager& m) {
  for (int turn = 1; turn <= kGoalTurns; ++turn)
    for (const MissionRow& row : kMissions)
      if (row.turn == turn && m.*(row.counter) == 0) return row.line;
  return kClosingLine;
}

// Marks the mission first and only then works out goal and rate, so both already count it. An
// empty or unknown NAME marks nothing and takes the "how much remains" path.
void Ui::CheckMission(const std::string& NAME) {
  if (!Manager) return;
  tavuli::Manager& m = *Manager;

  const MissionRow* done = nullptr;
  for (const MissionRow& row : kMissions)
    if (NAME == row.word) {
      // Set and not incremented: the sum below counts done missions, so a repeated mission is
      // announced again but leaves the rate as it was.
      m.*(row.counter) = 1;
      done = &row;
      break;
    }

  const int goal = currentGoalLine(m);
  int sum = 0;
  for (const MissionRow& row : kMissions) sum += m.*(row.counter);
  const int rate = completionRate(sum);

  const float width = Canvas ? Canvas->sizeDelta.x : 0.0f;
  // Moved off-screen to the right on each call, wherever it was left, so the slide to the centre
  // starts from the same side.
  if (BoxAchievement) BoxAchievement->anchoredPosition = {2.0f * width, 0.0f};

  std::string headline, rateLine;
  if (done) {
    const std::string word = done->word;
    if (word == "岬")
      headline = term(kClosingLine) + "！　「" + term(done->line) + "」　達成！";
    else if (word == "肉食動物")
      headline = "隠しユニット「" + term(kCarnivoreNameLine) + "」　出現！";
    else
      headline = "「" + term(done->line) + "」　達成！";
    // The rate line is filled only for a finished mission; otherwise it stays empty and wipes the
    // one shown before.
    rateLine = "達成率" + std::to_string(rate) + "%";
  } else {
    // With three missions done the rate is 14, so this shows 86%.
    headline = "ゲームクリアまで残り　" + std::to_string(100 - rate) + "%";
  }
  if (TextAchievement) TextAchievement->text = headline;
  if (TextAchievement達成率) TextAchievement達成率->text = rateLine;
  if (BoxAchievement)
    engine().tweens.DOAnchorPos(BoxAchievement.object(), {0.0f, 0.0f}, kBoxSlideSeconds);
  if (done) {
    engine().event("mission " + std::string(done->word) + " " + std::to_string(rate));
    if (m.Audio) m.Audio->audioPlay("達成");
  }

  // The goal is rewritten and logged only when its title changes. A mission finished out of turn,
  // such as turn 5 while turn 1 is open, leaves it alone.
  if (TextMission && TextMission->text != term(goal)) {
    TextMission->text = term(goal);
    if (TextMissionDis) TextMissionDis->text = text(goal);
    engine().event("goal " + std::to_string(goal));
  }
}

}  // namespace tavuli
