// How many times faster than real time the whole walkthrough runs headless: game seconds played per
// wall second, start-up included, from an empty data folder (the goal is at least 10,000).
//   bench_walkthrough --benchmark_repetitions=5   (the median line is the figure to report)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/core/game.h"
#include "app/core/script_runner.h"
#include "platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript =
    std::string(TAVULI_SOURCE_RESOURCES) + "/../tests/walkthrough/full_game.txt";

void BM_Walkthrough(benchmark::State& state) {
  std::ifstream file(kScript);
  std::stringstream script;
  script << file.rdbuf();
  if (script.str().empty()) {
    state.SkipWithError("cannot read the walkthrough script");
    return;
  }
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tavuli::TempFolder dir;
    std::string made;
    if (!dir.create("tavuli-bench-walk", made)) {
      state.SkipWithError(made.c_str());
      return;
    }
    std::istringstream in(script.str());
    std::ostringstream out;
    state.ResumeTiming();

    tavuli::GameOptions options;
    options.dataDir = (dir / "data").string();
    options.resourcesDir = TAVULI_SOURCE_RESOURCES;
    std::string error;
    auto game = tavuli::Game::start(std::move(options), error);
    if (!game) {
      state.SkipWithError(("cannot start: " + error).c_str());
      return;
    }
    tavuli::ScriptRunner runner(*game, out);
    if (!runner.runAll(in)) {
      state.SkipWithError(runner.error().c_str());
      return;
    }
    gameSeconds = game->engine().clock.now();
    game.reset();

    state.PauseTiming();
    dir.remove();
    state.ResumeTiming();
  }
  state.counters["game_s"] = gameSeconds;
  // Game seconds per wall second over all iterations.
  state.counters["x_real_time"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Walkthrough)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
