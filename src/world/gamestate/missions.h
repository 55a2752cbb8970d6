// The mission table: 21 counters in save order, twenty of them goals in a fixed turn order. The
// order of the rows is the order of the saved digits.
#pragma once

#include <array>
#include <string>

namespace tavuli {

class Manager;

inline constexpr int kMissionCount = 21;
inline constexpr int kGoalTurns = 20;
inline constexpr int kHiddenMission = 0;  // turn of the hidden carnivore: never a goal
// The text-table line that stands as the goal once all twenty are done; it also opens the
// cape's announcement.
inline constexpr int kClosingLine = 69;

struct MissionRow {
  const char* word;
  int Manager::*counter;
  int turn;  // place in the goal sequence, kHiddenMission for the carnivore
  int line;  // text-table line of its title and description
};

extern const std::array<MissionRow, kMissionCount> kMissions;

// The row of a mission word, or nullptr for a word that names no mission.
const MissionRow* findMission(const std::string& word);

// floor(S / 21 * 100) in single precision.
int completionRate(int doneSum);
// Text-table line of the first open goal in turn order, or the closing line when all are done.
int currentGoalLine(const Manager& m);

}  // namespace tavuli
