// Start-up and the save: the whole start of the headless program to its first frame (a new game
// and a late-game save), BeginGame alone on an empty store and on a late-game store (the 71 x 71
// mark-up pass, 400 tiles with their looks, the restore), and one Save.save().
// Goals: the whole start under 8 ms, a save under 1 ms of the game thread.
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "../tests/support/world_fixture.h"
#include "backends/portable/json_file_store.h"
#include "engine/prefs.h"
#include "start/game.h"

namespace tavuli::test {
namespace {

// A store as a long game leaves it: every mission but one done, developed land, 30 units.
std::map<std::string, PrefValue> lateGameStore() {
  GameWorld w;
  w.start();
  for (size_t k = 0; k + 1 < kMissions.size(); ++k) w.manager->mission(k) = 1;
  const std::pair<const char*, int> developed[] = {{"20", 2}, {"21", 5}, {"30", 1}, {"50", 1},
                                                   {"60", 2}, {"90", 1}, {"91", 2}};
  for (const auto& h : w.manager->SlotHexList)
    for (const auto& [code, stage] : developed)
      if (h->stringMapNum == code) {
        h->int段階 = stage;
        h->Setビジュアル();
      }
  const char* kinds[] = {"人類", "人類1", "人類2", "草食動物", "マンモス1", "肉食動物", "天候"};
  int placed = 0;
  for (const auto& h : w.manager->SlotHexList) {
    if (placed == 30) break;
    if (h->terrainClass() != "緑地" || h->SlotUnit拠点済) continue;
    w.basedUnit(kinds[placed % 7], h.get(), placed % 7 == 0 ? 7 : 0);
    ++placed;
  }
  w.save->save();
  return w.prefs->values();
}

void startFrom(benchmark::State& state, const std::map<std::string, PrefValue>& stored) {
  uint64_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<GameWorld>(stored);
    const uint64_t madeBefore = w->manager->scene().madeCount();
    state.ResumeTiming();
    w->manager->BeginGame();
    benchmark::DoNotOptimize(w->manager->SlotHexList.data());
    state.PauseTiming();
    made = w->manager->scene().madeCount() - madeBefore;
    w.reset();
    state.ResumeTiming();
  }
  // Objects BeginGame makes, kept or not: the prop copies it replaces at once show here.
  state.counters["objects_made"] = double(made);
}

// The whole start of the headless program, as a player or a test waits for it: the engine and its
// back ends, the scene read and built from resources/, BeginGame, and the first frame, from an
// empty data folder (a new game) and from a late-game save.
void startGame(benchmark::State& state, const std::map<std::string, PrefValue>* stored) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tavuli-bench-start-" + std::to_string(getpid())))
          .string();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (stored) {
      Log log;
      JsonFilePrefStore store(dir + "/prefs.json", log);
      for (const auto& [key, value] : *stored)
        if (const auto* text = std::get_if<std::string>(&value))
          store.SetString(key, *text);
        else
          store.SetInt(key, std::get<int>(value));
      store.flush();
      store.waitIdle();
    }
    GameOptions options;
    options.dataDir = dir;
    options.resourcesDir = TAVULI_SOURCE_RESOURCES;
    options.drawn = false;
    std::string error;
    state.ResumeTiming();
    std::unique_ptr<Game> game = Game::start(std::move(options), error);
    if (!game) {
      state.SkipWithError(("cannot start: " + error).c_str());
      return;
    }
    game->frame(1.0 / 60);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}

void BM_GameStartNewGame(benchmark::State& state) {
  startGame(state, nullptr);
}
BENCHMARK(BM_GameStartNewGame)->Unit(benchmark::kMillisecond);

void BM_GameStartLateGame(benchmark::State& state) {
  static const auto stored = lateGameStore();
  startGame(state, &stored);
}
BENCHMARK(BM_GameStartLateGame)->Unit(benchmark::kMillisecond);

void BM_BeginGameEmptyStore(benchmark::State& state) {
  startFrom(state, {});
}
BENCHMARK(BM_BeginGameEmptyStore)->Unit(benchmark::kMillisecond);

void BM_BeginGameLateGame(benchmark::State& state) {
  static const auto stored = lateGameStore();
  startFrom(state, stored);
}
BENCHMARK(BM_BeginGameLateGame)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  GameWorld w(lateGameStore());
  w.start();
  for (auto _ : state) w.save->save();
  state.counters["units"] = double(w.allUnits().size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavuli::test

BENCHMARK_MAIN();
