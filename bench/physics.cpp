// One physics step of a full map: 400 tiles laid out like the game's grid and 60 walking units.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "counting_allocator.h"
#include "engine/engine.h"

namespace tavuli {
namespace {

constexpr std::array<glm::vec2, 6> kTile = {glm::vec2{0, 2.1667f}, {-2, 0.8333f}, {-2, -0.8333f},
                                            {0, -2.1667f},         {2, -0.8333f}, {2, 0.8333f}};
constexpr std::array<glm::vec2, 6> kTrigger = {glm::vec2{0, 2.015f}, {-1.86f, 0.775f},
                                               {-1.86f, -0.775f},    {0, -2.015f},
                                               {1.86f, -0.775f},     {1.86f, 0.775f}};

class Listener : public ComponentOf<Listener> {
 public:
  Listener() { hooks_ = kHookContacts; }
  long long events = 0;
  void ContactBegin(GameObject&) override { ++events; }
  void ContactEnd(GameObject&) override { ++events; }
  // A wandering unit turns back at a wall, as a unit walking home would not keep pressing on.
  void BumpBegin(GameObject&) override {
    ++events;
    if (auto* rb = gameObject().get<Rigidbody>()) rb->velocity = -rb->velocity;
  }
};

void buildMap(Engine& e, int walkers) {
  Scene& s = e.scene;
  e.physics.layers().block("人類", "海");
  e.physics.layers().block("人類", "Impassable");
  e.physics.layers().block("草食動物", "海");
  ObjectRef folder = s.create("FolderMAP");
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) {
      ObjectRef tile = s.create(std::to_string(c + 1) + "," + std::to_string(r + 1), folder);
      // A sea border and a few impassable tiles inside, as on the real map.
      const bool border = r == 0 || c == 0 || r == 19 || c == 19;
      tile->layer = border ? "海" : (r * 7 + c * 3) % 23 == 0 ? "Impassable" : "草原";
      tile->setPosition({4.0f * c + (r % 2 ? 2.0f : 0.0f) - 80.0f, 0.0f, 60.0f - 3.0f * r});
      tile->add<HexCollider>().corners = kTile;
      ObjectRef col = s.create("ColHexTile", tile);
      HexCollider& t = col->add<HexCollider>();
      t.isTrigger = true;
      t.corners = kTrigger;
    }
  Random rnd(7);
  for (int i = 0; i < 60; ++i) {
    ObjectRef u = s.create(i % 2 ? "人類" : "草食動物");
    u->layer = i % 2 ? "人類" : "草食動物";
    // On a tile centre away from the border, like a unit at its base.
    int c, r;
    do {
      c = rnd.Range(1, 19);
      r = rnd.Range(1, 19);
    } while ((r * 7 + c * 3) % 23 == 0);
    u->setPosition({4.0f * c + (r % 2 ? 2.0f : 0.0f) - 80.0f, 0.0f, 60.0f - 3.0f * r});
    Rigidbody& rb = u->add<Rigidbody>();
    rb.solidRadius = 0.5f;
    rb.triggerRadius = 0.1f;
    // Everyone walks at the controlled unit's running pace (0.07 a step), so begins, ends
    // and bumps keep coming: a harder load than the game, where most units stand at their base.
    const float a = rnd.value01() * 6.2831853f;
    rb.velocity = i < walkers ? glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 3.5f : glm::vec3(0.0f);
    u->add<Listener>();
  }
}

// state.range(0): how many of the 60 units walk; the rest stand at their base.
void BM_PhysicsStep60Units400Tiles(benchmark::State& state) {
  Engine engine;
  buildMap(engine, int(state.range(0)));
  for (int i = 0; i < 200; ++i) engine.physics.step(kPhysicsStep);  // reach steady state
  const auto& bodies = engine.scene.bodies();
  long long steps = 0;
  const long long before = gAllocations.load();
  for (auto _ : state) {
    engine.physics.step(kPhysicsStep);
    if (++steps % 150 == 0) {
      // Turn everyone round now and then so the units stay on the map.
      state.PauseTiming();
      for (ObjectId id : bodies) engine.scene.resolve(id)->get<Rigidbody>()->velocity *= -1.0f;
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_step"] = double(gAllocations.load() - before) / double(steps);
  long long events = 0;
  for (ObjectId id : bodies) events += engine.scene.resolve(id)->get<Listener>()->events;
  state.counters["events_per_step"] = double(events) / double(steps + 200);
}
// All 60 walking (the hard case) and the game's usual picture: one walks, the others stand.
BENCHMARK(BM_PhysicsStep60Units400Tiles)->Arg(60)->Arg(1);

}  // namespace
}  // namespace tavuli

BENCHMARK_MAIN();
