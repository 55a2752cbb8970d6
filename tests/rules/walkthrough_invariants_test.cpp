// The played game keeps the world consistent: the walkthrough script, run through the headless
// script runner on the shipped game, with the invariant check after every frame. Whether the
// walkthrough reaches its goals is its own test's business; this one reads the world after every
// frame and every command.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "start/game.h"
#include "start/script_runner.h"
#include "support/invariants.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

TEST(WalkthroughInvariants, HoldAfterEveryFrame) {
  const std::string script =
      std::string(TAVULI_SOURCE_RESOURCES) + "/../tests/walkthrough/full_game.txt";
  std::ifstream file(script);
  if (!file) GTEST_SKIP() << "no walkthrough script at " << script;

  GameOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / "tavuli-rules-walkthrough").string();
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  o.prefs = std::make_unique<MemoryPrefStore>();
  std::string error;
  auto game = Game::start(std::move(o), error);
  ASSERT_TRUE(game) << error;
  Manager* manager = game->manager();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(CheckInvariants(*manager).empty());

  std::ostringstream out;
  ScriptRunner runner(*game, out);
  // After every frame, so after every physics step: a break fails the command that caused it.
  runner.setFrameCheck([manager]() -> std::string {
    const auto broken = CheckInvariants(*manager);
    return broken.empty() ? std::string()
                          : "world inconsistent: " + ::testing::PrintToString(broken);
  });
  std::string text;
  int line = 0, ran = 0;
  while (std::getline(file, text)) {
    ++line;
    ScriptCommand c;
    bool isCommand = false;
    std::string parseError;
    if (!parseScriptLine(text, line, c, isCommand, parseError) || !isCommand) continue;
    if (!runner.run(c)) {
      // The walkthrough's own test reports where it stops; a broken world is this test's.
      EXPECT_EQ(runner.error().find("world inconsistent"), std::string::npos) << runner.error();
      break;
    }
    ++ran;
    const auto broken = CheckInvariants(*manager);
    ASSERT_TRUE(broken.empty()) << "after line " << line << " (" << text
                                << "): " << ::testing::PrintToString(broken);
  }
  EXPECT_GT(ran, 10) << "the walkthrough stopped early: " << runner.error();
}

}  // namespace
}  // namespace tavuli
