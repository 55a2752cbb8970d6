// Start-up and the save: BeginGame on an empty store and on a late-game store (the 71 x 71
// mark-up pass, 400 tiles with their looks, the restore), and one Save.save().
// Goals on a desktop machine: start-up under 20 ms, a save under 1 ms of the game thread.
#include <benchmark/benchmark.h>

#include "../tests/support/world_fixture.h"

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
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<GameWorld>(stored);
    state.ResumeTiming();
    w->manager->BeginGame();
    benchmark::DoNotOptimize(w->manager->SlotHexList.data());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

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
