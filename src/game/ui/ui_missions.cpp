// Missions on screen: the announcement of a mission done, the current goal and the achievement
// box that slides in from the right.
#include <string>

#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/missions.h"

namespace tavuli {

namespace {

constexpr double kBoxSlideSeconds = 1.0;
constexpr int kCarnivoreNameLine = 46;

}  // namespace

// Announces the mission called NAME, or the progress left when findMission knows no such name,
// then refreshes the current goal. The rate is counted from the Manager's counters, not from NAME,
// so a finished mission's counter must be set before this call or the rate leaves it out.
void Ui::CheckMission(const std::string& NAME) {
  if (!Manager) return;
  tavuli::Manager& m = *Manager;

  const MissionRow* done = findMission(NAME);

  const int goal = currentGoalLine(m);
  int sum = 0;
  // Any nonzero counter adds exactly one, so a counter of 2 weighs no more than a 1.
  for (const MissionRow& row : kMissions) sum += m.*(row.counter) != 0;
  const int rate = completionRate(sum);

  const float width = Canvas ? Canvas->sizeDelta.x : 0.0f;
  // Set at once, without a tween, so that each announcement slides in from the right again: a
  // canvas 1280 wide starts the box at x = 2560.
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
    rateLine = "達成率" + std::to_string(rate) + "%";
  } else {
    // At a rate of 30 this reads 70%. rateLine stays empty here, which wipes the rate left by an
    // earlier announcement.
    headline = "ゲームクリアまで残り　" + std::to_string(100 - rate) + "%";
  }
  if (TextAchievement) TextAchievement->text = headline;
  if (TextAchievement達成率) TextAchievement達成率->text = rateLine;
  if (BoxAchievement)
    engine().tweens.DOAnchorPos(BoxAchievement.object(), {0.0f, 0.0f}, kBoxSlideSeconds);
  if (done) {
    engine().event("mission " + std::string(done->word) + " " + std::to_string(rate));
    if (const GameOutside* outside = Outside.get())
      if (outside->Audio) outside->Audio->audioPlay("達成");
  }

  // The shown text is the memory of the last goal: an unchanged goal writes nothing and logs no
  // event.
  if (TextMission && TextMission->text != term(goal)) {
    TextMission->text = term(goal);
    if (TextMissionDis) TextMissionDis->text = text(goal);
    engine().event("goal " + std::to_string(goal));
  }
}

}  // namespace tavuli
