// The engine: the scene and every facility the game uses, and the frame loop that drives them.
// Front ends (desktop, headless, web) own one Engine, hand it its back ends, and call frame(dt).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/tween.h"

namespace tavuli {

struct EngineBackends {
  std::unique_ptr<AudioBackend> audio;        // default: NullAudio
  std::unique_ptr<PrefStore> prefs;           // default: MemoryPrefStore
  std::unique_ptr<ResourceLoader> resources;  // default: MemoryResources
  std::unique_ptr<Services> services;         // default: FakeServices
};

class Engine {
 public:
  explicit Engine(EngineBackends backends = {}, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene scene;
  Clock clock;
  TweenSystem tweens{scene};
  PhysicsWorld physics{scene};
  AssetStore assets;
  Input input;
  Log log;
  // The game rules' one generator (the choice of refuge), seeded by --seed. Looks never draw
  // from it: their phases come from object ids, so visuals never change a run.
  Random rulesRandom;
  // Whether a renderer draws this scene. A headless run clears it: the IK pass and the
  // DrawnFrameStep hooks, which only a renderer reads, are skipped. Rules never look at it.
  bool drawn = true;

  // What a player would notice, as event lines ("message TEXT", "mission WORD RATE", "goal LINE",
  // "switch KIND -> KIND", "save", "notice WORD", "new game"). Game code reports them here; the
  // headless runner prints them.
  void event(const std::string& line) {
    if (onEvent) onEvent(line);
  }
  std::function<void(const std::string&)> onEvent;
  // What the player must be told about the save (also reported as "notice WORD" events); the
  // game shows it on screen.
  std::function<void(SaveNotice)> onSaveNotice;

  AudioBackend& audio() { return *audio_; }
  PrefStore& prefs() { return *prefs_; }
  const ResourceLoader& resources() const { return *resources_; }
  Services& services() { return *services_; }

  // One frame of `dt` game seconds, in this order:
  //  1. due fixed physics steps: PhysicsStep hooks, then physics.step (contacts), then flush
  //     (components not started yet get their Start() before each step, so none steps unstarted)
  //  2. Start() of components not started yet; button presses from `input.pressed` (ButtonPush on
  //     every component of every active object of that name, even once one of them has hidden
  //     the object), then cleared
  //  3. FrameStep hooks, then DrawnFrameStep hooks (if drawn); tweens; due delayed actions,
  //     routines and delayed destroys
  //  4. animators; LateFrameStep hooks; IKPass hooks (if drawn)
  //  5. looping sounds synced to the audio back end; the preference store flushed and its
  //     notices reported
  void frame(double dt);

  // Presses a button by object name now (outside the frame order; scripts and tests).
  bool press(const std::string& objectName);

  // Asks whoever runs the game (start/game.h) to begin it again as on a first start once the
  // current frame is over.
  void requestNewGame() { newGameRequested_ = true; }
  bool newGameRequested() const { return newGameRequested_; }
  // The same, on the world the store holds now (one the player imported has replaced the last).
  void requestRestart() { restartRequested_ = true; }
  bool restartRequested() const { return restartRequested_; }

  // Ends this engine's world and hands its back ends on to the next one: components go, the
  // loops fall silent and the store is written out. The engine is not used afterwards.
  EngineBackends releaseBackends();

  // Differs between any two engines of one process, so caches keyed by addresses in a scene
  // (the renderer's) can tell that a new world has begun.
  uint64_t serial() const { return serial_; }
  // Frames begun so far: what is worked out once a frame is known stale when this moves on.
  uint64_t frames() const { return frames_; }

 private:
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<ResourceLoader> resources_;
  std::unique_ptr<Services> services_;
  void startNewComponents();
  void syncLoops();
  void runDelayedDestroys();
  std::vector<uint64_t> soundingLoops_;  // loop ids told to play at the last sync
  std::vector<uint64_t> loopsNow_;       // the sync's working list, kept to spare the heap
  bool newGameRequested_ = false;
  bool restartRequested_ = false;
  uint64_t serial_;
  uint64_t frames_ = 0;
};

}  // namespace tavuli
