// The shipped map played from an empty data folder to the closing line by full_game.txt, as a
// player would (walk, press, wait), whole and interrupted: the world's consistency is checked after
// every frame and every command, and the JSON state at the end. One run draws as a window would
// (the draw-only hooks: signs turned to the camera, the hands' IK); the others skip what only a
// renderer reads, as the headless runner does, since the rules never read it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "start/game.h"
#include "start/script_runner.h"
#include "start/world_state.h"
#include "support/invariants.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

const std::string kScript =
    std::string(TAVULI_SOURCE_RESOURCES) + "/../tests/walkthrough/full_game.txt";

// A "# cut:" line in the script marks a cut: there the run is stopped, the game closed and
// started again from its data folder. Each follows a hand-over of control (the game saves there)
// at a moment when the unit taking over stands where its own tile does nothing to it.
ParsedScript readWalkthrough() {
  std::ifstream in(kScript);
  EXPECT_TRUE(in) << "cannot read " << kScript;
  ParsedScript script;
  std::string error;
  EXPECT_TRUE(readScript(in, script, error)) << kScript << ": " << error;
  return script;
}

// A game on a data folder, with its script runner; closing it writes the store out.
struct Session {
  std::ostringstream out;
  std::unique_ptr<Game> game;
  std::unique_ptr<ScriptRunner> runner;

  Session(const std::string& dataDir, uint64_t seed, bool drawn) {
    GameOptions options;
    options.drawn = drawn;
    options.dataDir = dataDir;
    options.resourcesDir = TAVULI_SOURCE_RESOURCES;
    options.seed = seed;
    options.onEvent = [this](const std::string& line) { out << line << '\n'; };
    // The walkthrough, whole or interrupted, is a clean run: any warning or error is a fault.
    options.logSink = [](const Log::Line& line) {
      if (line.level != Log::Level::Info) ADD_FAILURE() << "logged: " << line.text;
    };
    std::string error;
    game = Game::start(std::move(options), error);
    EXPECT_TRUE(game) << error;
    if (!game) return;
    runner = std::make_unique<ScriptRunner>(*game, out);
    // After every frame, so after every physics step: a break fails the command that caused it.
    Manager* manager = game->manager();
    runner->setFrameCheck([manager]() -> std::string {
      std::string all;
      for (const auto& b : CheckInvariants(*manager)) all += "\n  " + b;
      return all.empty() ? all : "the world is inconsistent:" + all;
    });
  }
};

class Walkthrough : public ::testing::TestWithParam<uint64_t> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-walkthrough", error)) << error;
    ParsedScript script = readWalkthrough();
    commands_ = std::move(script.commands);
    cuts_ = std::move(script.cuts);
    ASSERT_FALSE(commands_.empty());
  }

  std::string data() const { return (dir_ / "data").string(); }

  // Runs commands [from, to) and checks the world after each one; false at the first fault.
  bool play(Session& s, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const ScriptCommand& c = commands_[i];
      if (!s.runner->run(c)) {
        ADD_FAILURE() << kScript << ": " << s.runner->error();
        return false;
      }
      const std::vector<std::string> broken = CheckInvariants(*s.game->manager());
      if (!broken.empty()) {
        std::string all;
        for (const auto& b : broken) all += "\n  " + b;
        ADD_FAILURE() << kScript << ":" << c.line << " (" << c.text
                      << ") leaves the world inconsistent:" << all;
        return false;
      }
    }
    return true;
  }

  void expectFinished(Session& s) {
    const nlohmann::ordered_json state = worldState(*s.game);
    ASSERT_EQ(state["missions"].size(), 21u);
    for (const auto& [word, counter] : state["missions"].items()) EXPECT_EQ(counter, 1) << word;
    EXPECT_EQ(state["completion"], 100);
    EXPECT_EQ(state["goal"], 69);
    EXPECT_TRUE(state["flags"]["bool神聖な力"]);
    EXPECT_TRUE(state["flags"]["bool神聖なマンモス"]);
  }

  TempFolder dir_;
  std::vector<ScriptCommand> commands_;
  std::vector<size_t> cuts_;
};

// The seed that plays with the draw-only hooks on.
constexpr uint64_t kDrawnSeed = 1;

TEST_P(Walkthrough, WholeGameFromAnEmptyFolder) {
  Session s(data(), GetParam(), GetParam() == kDrawnSeed);
  ASSERT_TRUE(s.game);
  ASSERT_TRUE(play(s, 0, commands_.size()));
  expectFinished(s);
  // The goals came in their own order (turns 1 to 17, then lines 67, 43, 44), then the closing
  // line; the hidden carnivore in between moves no goal.
  std::vector<std::string> goals;
  std::istringstream events(s.out.str());
  for (std::string line; std::getline(events, line);)
    if (line.rfind("goal ", 0) == 0) goals.push_back(line.substr(5));
  std::vector<std::string> expected;
  for (int line = 26; line <= 42; ++line) expected.push_back(std::to_string(line));
  for (const char* line : {"67", "43", "44", "69"}) expected.push_back(line);
  EXPECT_EQ(goals, expected);
  EXPECT_NE(s.out.str().find("mission 岬 100"), std::string::npos) << "the cape is the last goal";
}

TEST_P(Walkthrough, InterruptedThreeTimesComesBackWhole) {
  ASSERT_EQ(cuts_.size(), 3u) << "the script marks three cuts";
  std::vector<size_t> cuts = cuts_;
  cuts.push_back(commands_.size());
  size_t from = 0;
  for (size_t i = 0; i < cuts.size(); ++i) {
    auto s = std::make_unique<Session>(data(), GetParam(), false);
    ASSERT_TRUE(s->game);
    if (i > 0) {
      // What the folder brought back: the missions done before the cut.
      const nlohmann::ordered_json state = worldState(*s->game);
      EXPECT_GT(state["completion"].get<int>(), 0) << "restart " << i;
    }
    ASSERT_TRUE(play(*s, from, cuts[i])) << "piece " << i + 1;
    if (i + 1 == cuts.size()) expectFinished(*s);
    from = cuts[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Walkthrough, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace tavuli
