// The script runner on a game built by the shared start-up path.
#include "start/script_runner.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "start/game.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

// Members are destroyed in reverse order, so the runner goes before the stream and the game it was
// given.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.dataDir = (std::filesystem::temp_directory_path() / "tavuli-runner-test").string();
    o.resourcesDir = TAVULI_SOURCE_RESOURCES;
    // A fresh store in memory, so a test does not begin from a world that another one saved.
    o.prefs = std::make_unique<MemoryPrefStore>();
    o.onEvent = [this](const std::string& line) { events.push_back(line); };
    std::string error;
    game = Game::start(std::move(o), error);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use game and
    // its manager without checking them again.
    ASSERT_TRUE(game) << error;
    ASSERT_TRUE(game->manager());
  }
  // Calls within a test share one runner and one game: clock, frame count and world carry on, but
  // line numbers in errors start again at 1 for each text.
  bool runText(const std::string& text) {
    std::istringstream in(text);
    return runner().runAll(in);
  }
  // Built on first use, because the game it is bound to exists only after SetUp.
  ScriptRunner& runner() {
    if (!runner_) runner_ = std::make_unique<ScriptRunner>(*game, out);
    return *runner_;
  }
  // Needs a selected unit, since the slot is dereferenced unchecked.
  Unit& controlled() { return *game->manager()->slotUnit選択; }

  std::unique_ptr<Game> game;
  std::vector<std::string> events;
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner_;
};

TEST_F(ScriptRunnerTest, ExpectMissionReadsTheCounterOfItsWord) {
  Manager& m = *game->manager();
  for (const auto& slot : kMissions) {
    // With all counters at 0 but one, a word passes only if its own counter is read; a mix-up
    // between two missions would fail here.
    for (const auto& other : kMissions) m.*other.counter = 0;
    m.*slot.counter = 1;
    EXPECT_TRUE(runText(std::string("expect mission ") + slot.word))
        << slot.word << ": " << runner().error();
    // The first mission serves as the wrong word, except when it is the one being tested; then the
    // second does.
    const char* another = slot.word == kMissions[0].word ? kMissions[1].word : kMissions[0].word;
    EXPECT_FALSE(runText(std::string("expect mission ") + another)) << slot.word;
  }
}

TEST_F(ScriptRunnerTest, StickMovesTheControlledUnitForItsTimeThenReleases) {
  ASSERT_TRUE(game->manager()->slotUnit選択);
  const glm::vec3 before = controlled().gameObject().position();
  ASSERT_TRUE(runText("stick 1 0 0.5\n")) << runner().error();
  const glm::vec3 after = controlled().gameObject().position();
  EXPECT_GT(after.x - before.x, 0.5f);                 // pushed right
  EXPECT_NEAR(after.z, before.z, 0.5f);                // not up or down
  EXPECT_NEAR(game->engine().clock.now(), 0.5, 1e-9);  // 30 frames of 1/60 s
  // An axis left at 1 would go on pushing the unit during later lines.
  EXPECT_EQ(game->engine().input.joystick.Horizontal, 0.0f);
  EXPECT_EQ(game->engine().input.joystick.Vertical, 0.0f);
}

TEST_F(ScriptRunnerTest, WalkReachesANeighbouringTileAndRefusesTheSea) {
  // The first unit stands on the origin, 4,14; 5,14 is its neighbour, 1,1 is open sea.
  ASSERT_TRUE(runText("walk 5,14\n")) << runner().error();
  ASSERT_TRUE(controlled().SlotHexEnter);
  EXPECT_EQ(controlled().SlotHexEnter->gameObject().name, "5,14");
  // The wait comes first to show that the error names the failing line, 2, and not just the start
  // of the text.
  EXPECT_FALSE(runText("wait 0.1\nwalk 1,1\n"));
  EXPECT_EQ(runner().error().rfind("line 2 (walk 1,1): walk: no path", 0), 0u) << runner().error();
}

TEST_F(ScriptRunnerTest, StatePrintsOneLineOfJson) {
  ASSERT_TRUE(runText("state\nstate\n"));
  std::istringstream lines(out.str());
  int count = 0;
  // Each line must parse by itself, so JSON spread over several lines would fail both here and in
  // the count.
  for (std::string l; std::getline(lines, l); ++count) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
  EXPECT_EQ(count, 2);
}

TEST_F(ScriptRunnerTest, AFrameCheckRunsAfterEveryFrameAndFailsTheLine) {
  long long checks = 0;
  // An empty string means the frame is fine; other text becomes the error of the line being run.
  runner().setFrameCheck([&]() -> std::string {
    ++checks;
    return game->engine().clock.now() > 0.25 ? "the world broke" : "";
  });
  EXPECT_TRUE(runText("wait 0.2\n")) << runner().error();
  EXPECT_EQ(checks, runner().frames());
  // 0.2 s at 60 frames a second is 12 frames, with one check for each.
  EXPECT_EQ(checks, 12);
  EXPECT_FALSE(runText("wait 1\n"));
  // The clock goes on from 0.2: the frame ending at 0.25 is not past the limit, the next one at
  // about 0.267 is. The message thus gives the game's clock, not the roughly 0.067 s spent in this
  // line.
  EXPECT_EQ(runner().error().rfind("line 1 (wait 1): the world broke (after 0.26", 0), 0u)
      << runner().error();
}

}  // namespace
}  // namespace tavuli
