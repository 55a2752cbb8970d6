#include "engine/engine.h"

#include <algorithm>
#include <atomic>

#include "engine/null_audio.h"
#include "engine/ui_model.h"

namespace tavuli {

namespace {
constexpr double kEpsilon = 1e-9;
std::atomic<uint64_t> gEngines{0};
}  // namespace

Engine::Engine(EngineBackends backends, uint64_t seed)
    : rulesRandom(seed),
      audio_(std::move(backends.audio)),
      prefs_(std::move(backends.prefs)),
      resources_(std::move(backends.resources)),
      services_(std::move(backends.services)),
      serial_(++gEngines) {
  scene.setEngine(this);
  if (!audio_) audio_ = std::make_unique<NullAudio>();
  if (!prefs_) prefs_ = std::make_unique<MemoryPrefStore>();
  if (!resources_) resources_ = std::make_unique<MemoryResources>();
  if (!services_) services_ = std::make_unique<FakeServices>();
}

Engine::~Engine() {
  // Components go while every facility still stands; then what the frame left is written.
  scene.clear();
  if (prefs_) {
    prefs_->flush();
    prefs_->waitIdle();
  }
}

EngineBackends Engine::releaseBackends() {
  scene.clear();
  for (uint64_t key : soundingLoops_) audio_->setLoop(key, nullptr, 0.0f, false);
  soundingLoops_.clear();
  prefs_->flush();
  prefs_->waitIdle();
  EngineBackends b;
  b.audio = std::move(audio_);
  b.prefs = std::move(prefs_);
  b.resources = std::move(resources_);
  b.services = std::move(services_);
  return b;
}

void Engine::startNewComponents() {
  scene.startPending();
}

void Engine::runDelayedDestroys() {
  auto& list = scene.delayedDestroys();
  if (list.empty()) return;
  const double now = clock.now() + kEpsilon;
  // Destroying touches no entry of the list, so the due ones go first and are then taken out
  // (no copy of them: a steady frame allocates nothing).
  for (const Scene::DelayedDestroy& d : list)
    if (d.at <= now) scene.destroy(d.obj);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Scene::DelayedDestroy& d) { return d.at <= now; }),
             list.end());
}

void Engine::syncLoops() {
  if (!audio_->hearsLoops()) return;
  std::vector<uint64_t>& now = loopsNow_;
  now.clear();
  for (ObjectId id : scene.loops()) {
    GameObject* g = scene.resolve(id);
    if (!g) continue;
    const bool on = g->activeInHierarchy();
    if (LoopingSound* loop = g->get<LoopingSound>()) {
      const uint64_t key = (uint64_t(id.index) << 32) | id.generation;
      audio_->setLoop(key, loop->clip, loop->volume, on && loop->clip);
      if (on && loop->clip) now.push_back(key);
    }
  }
  // Loops whose object is gone fall silent.
  for (uint64_t key : soundingLoops_)
    if (std::find(now.begin(), now.end(), key) == now.end())
      audio_->setLoop(key, nullptr, 0.0f, false);
  soundingLoops_.swap(now);
}

void Engine::frame(double dt) {
  ++frames_;
  const int steps = clock.beginFrame(dt);
  scene.setNow(clock.now());

  // 1. fixed physics steps
  for (int i = 0; i < steps; ++i) {
    startNewComponents();
    scene.forEachHooked(kHookPhysicsStep, [](Component& c) { c.PhysicsStep(); });
    physics.step(kPhysicsStep);
    clock.stepTaken();
    scene.flushDestroyed();
  }

  // 2. starts, then button presses
  startNewComponents();
  std::vector<std::string> presses;
  presses.swap(input.pressed);
  for (const std::string& name : presses) press(name);

  // 3. frame steps, tweens, due actions and destroys
  scene.forEachHooked(kHookFrameStep, [](Component& c) { c.FrameStep(); });
  if (drawn) scene.forEachHooked(kHookDrawnFrameStep, [](Component& c) { c.DrawnFrameStep(); });
  tweens.update(dt);
  clock.runDue();
  runDelayedDestroys();

  // 4. animation
  // Animators change no scene lists and no object's activity.
  scene.forEachActiveAnimated([dt](GameObject& g) {
    if (Animator* a = g.get<Animator>()) a->update(dt);
  });
  scene.forEachHooked(kHookLateFrameStep, [](Component& c) { c.LateFrameStep(); });
  if (drawn) scene.forEachHooked(kHookIKPass, [](Component& c) { c.IKPass(); });
  scene.flushDestroyed();

  // 5. sound and the store
  syncLoops();
  prefs_->flush();
  for (SaveNotice notice : prefs_->takeNotices()) {
    event(std::string("notice ") + saveNoticeWord(notice));
    if (onSaveNotice) onSaveNotice(notice);
  }
}

bool Engine::press(const std::string& objectName) {
  bool any = false;
  for (const ObjectRef& ref : scene.findAll(objectName)) {
    GameObject* g = ref.get();
    if (!g || !g->activeInHierarchy()) continue;
    if (const UiButton* b = g->get<UiButton>(); b && !b->interactable) continue;
    any = true;
    // Every component of the pressed button hears the press, even after an earlier one has
    // hidden the button (the menu's own buttons close the canvas they sit on): only destroying
    // the object ends it. Components added by a handler are not part of this press.
    const size_t count = g->components().size();
    for (size_t i = 0; i < count; ++i) {
      g = ref.get();
      if (!g) break;
      g->components()[i]->ButtonPush();
    }
  }
  return any;
}

}  // namespace tavuli
