// How many times faster than real time the whole walkthrough runs headless: game seconds played per
// wall second, start-up included, from an empty data folder (the goal is at least 20,000).
// Also counts the heap allocations of every frame of play (the script's own work included):
// `frames_allocating` of `frames` did any, `allocs_per_frame` on average, and
// `quiet_frames_allocating` of them reported no event line (nothing a player would notice).
//   bench_walkthrough --benchmark_repetitions=5   (the median line is the figure to report)
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "backends/portable/temp_folder.h"
#include "counting_allocator.h"
#include "start/game.h"
#include "start/script_runner.h"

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
  long long frames = 0, framesAllocating = 0, frameAllocs = 0, quietAllocating = 0;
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
    options.drawn = false;  // as tavuli-headless runs
    long long events = 0, eventsBefore = 0;
    options.onEvent = [&events](const std::string&) { ++events; };
    std::string error;
    auto game = tavuli::Game::start(std::move(options), error);
    if (!game) {
      state.SkipWithError(("cannot start: " + error).c_str());
      return;
    }
    tavuli::ScriptRunner runner(*game, out);
    long long before = gAllocations.load();
    runner.setFrameHook([&] {
      const long long now = gAllocations.load();
      ++frames;
      framesAllocating += now != before;
      quietAllocating += now != before && events == eventsBefore;
      frameAllocs += now - before;
      eventsBefore = events;
      before = gAllocations.load();
      return true;
    });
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
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["frames_allocating"] = double(framesAllocating) / double(state.iterations());
  state.counters["quiet_frames_allocating"] = double(quietAllocating) / double(state.iterations());
  state.counters["allocs_per_frame"] = double(frameAllocs) / double(frames ? frames : 1);
  // Game seconds per wall second over all iterations.
  state.counters["x_real_time"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Walkthrough)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
