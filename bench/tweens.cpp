// One frame of tweens with 200 running: every kind, as the game's signs, props and UI use them.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/ui_model.h"

namespace tavuli {
namespace {

void startTweens(Engine& e, std::vector<ObjectRef>& objs) {
  // Long enough never to finish inside a benchmark run.
  constexpr double kLong = 1e7;
  for (size_t i = 0; i < objs.size(); ++i) {
    ObjectRef o = objs[i];
    switch (i % 6) {
      case 0: e.tweens.DOMove(o, {10, 0, 10}, kLong); break;
      case 1: e.tweens.DORotateBy(o, {0, 360, 0}, kLong); break;
      case 2: e.tweens.DOScale(o, glm::vec3(2), kLong); break;
      case 3: e.tweens.DOLocalJump(o, {0, 0, 0}, 1.0f, 3, kLong); break;
      case 4: e.tweens.DOAnchorPos(o, {100, 100}, kLong); break;
      default: e.tweens.DOFade(o, 0.0f, kLong); break;
    }
  }
}

std::vector<ObjectRef> makeObjects(Engine& e) {
  std::vector<ObjectRef> objs;
  ObjectRef folder = e.scene.create("Signs");
  for (int i = 0; i < 200; ++i) {
    ObjectRef o = e.scene.create("Sign", folder);
    o->add<RectTransform>();
    o->add<UiImage>();
    objs.push_back(o);
  }
  return objs;
}

void BM_TweenUpdate200(benchmark::State& state) {
  Engine engine;
  auto objs = makeObjects(engine);
  startTweens(engine, objs);
  for (auto _ : state) engine.tweens.update(1.0 / 60);
  state.counters["running"] = double(engine.tweens.running());
}
BENCHMARK(BM_TweenUpdate200);

// The whole engine frame around them (no physics due in most frames at 60 fps... some are).
void BM_EngineFrame200Tweens(benchmark::State& state) {
  Engine engine;
  auto objs = makeObjects(engine);
  startTweens(engine, objs);
  for (auto _ : state) engine.frame(1.0 / 60);
}
BENCHMARK(BM_EngineFrame200Tweens);

}  // namespace
}  // namespace tavuli

BENCHMARK_MAIN();
