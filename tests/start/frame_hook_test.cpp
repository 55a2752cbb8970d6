// The script runner's frame hook, through which the desktop plays a script in its window.
#include <sstream>

#include <gtest/gtest.h>

#include "start/game.h"
#include "start/script_runner.h"

namespace tavuli {
namespace {

// Starts a real game on the source resources with an in-memory store, then feeds short scripts to
// a runner whose frame hook can end the run. The hook's return value decides: true goes on, false
// stops the script in that frame. A failed start returns null after a non-fatal check, so callers
// must assert the pointer before using it.
std::unique_ptr<Game> startInMemory() {
  GameOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / "tavuli-frame-hook-test").string();
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  o.prefs = std::make_unique<MemoryPrefStore>();
  std::string error;
  auto game = Game::start(std::move(o), error);
  EXPECT_TRUE(game) << error;
  return game;
}

TEST(ScriptFrameHook, RunsAfterEveryFrameAndStopsTheRunWhereItStands) {
  auto game = startInMemory();
  ASSERT_TRUE(game);
  std::ostringstream out;
  ScriptRunner runner(*game, out);
  long long calls = 0;
  runner.setFrameHook([&] {
    ++calls;
    return game->engine().clock.now() < 0.3;
  });
  std::istringstream script("wait 0.2\nwait 1\nstate\nwait 5\n");
  EXPECT_FALSE(runner.runAll(script));
  EXPECT_TRUE(runner.stopped());
  EXPECT_EQ(runner.error().rfind("line 2 (wait 1): stopped", 0), 0u) << runner.error();
  EXPECT_EQ(calls, runner.frames());
  // Stopped in the frame that reached 0.3 s: nothing after it ran.
  EXPECT_NEAR(game->engine().clock.now(), 0.3, 1.5 / 60);
  EXPECT_TRUE(out.str().empty()) << "the state line after the stop was printed";
}

TEST(ScriptFrameHook, AFailedCommandIsNoStop) {
  auto game = startInMemory();
  ASSERT_TRUE(game);
  std::ostringstream out;
  ScriptRunner runner(*game, out);
  runner.setFrameHook([] { return true; });
  std::istringstream script("wait 0.1\nwalk 1,1\n");  // 1,1 is open sea
  EXPECT_FALSE(runner.runAll(script));
  // runAll returns false for a stop and for a failure alike; stopped() is what tells them apart.
  EXPECT_FALSE(runner.stopped());
  EXPECT_EQ(runner.error().rfind("line 2 (walk 1,1): walk: ", 0), 0u) << runner.error();
}

}  // namespace
}  // namespace tavuli
