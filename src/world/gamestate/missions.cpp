/*
 * Holds the mission table and the lookups over it: by word, by share done and by next open goal.
 * Counters live in the Manager and are reached through each row's member pointer, so the table
 * itself stays constant.
 */
#include "world/gamestate/missions.h"

#include <algorithm>
#include <cmath>

#include "world/gamestate/manager.h"

namespace tavuli {

// Turn is independent of row position: the last row has turn 18, ahead of 神聖なマンモス with 19.
// Manager::restoreMissions pairs saved values with rows by index.
const std::array<MissionRow, kMissionCount> kMissions = {{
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
}};

const MissionRow* findMission(const std::string& word) {
  for (const MissionRow& row : kMissions)
    if (word == row.word) return &row;
  // Manager::CheckMission relies on this for its empty default word, which marks no counter.
  return nullptr;
}

int completionRate(int doneSum) {
  doneSum = std::clamp(doneSum, 0, kMissionCount);  // the rate stays in 0-100
  // Single precision, as the rate has always been computed: for 0..21 it equals floor(100 S / 21).
  const float rate = static_cast<float>(doneSum) / 21.0f * 100.0f;
  // Rounds down: 20 done gives 95.2, so 95, and only 21 reaches 100.
  return static_cast<int>(std::floor(rate));
}

int currentGoalLine(const Manager& m) {
  for (int turn = 1; turn <= kGoalTurns; ++turn)
    for (const MissionRow& row : kMissions)
      if (row.turn == turn && m.*(row.counter) == 0) return row.line;
  return kClosingLine;
}

}  // namespace tavuli
