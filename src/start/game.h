// The one start-up path every front end shares (desktop, headless, later web): the engine with its
// back ends, the scene built from resources/scene.json, and Manager::BeginGame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace tavuli {

class GameOutside;
class Manager;

struct GameOptions {
  std::string dataDir;       // the save lives in DATA/prefs.json; empty: defaultDataDir()
  std::string resourcesDir;  // the folder holding scene.json and the tables
  uint64_t seed = 1;         // the rules' random generator
  bool drawn = true;         // false where nothing draws the scene (Engine::drawn)
  // Back ends the front end brings; left empty: no sound device, recorded services, the JSON
  // file store in the data folder.
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<Services> services;
  std::unique_ptr<PrefStore> prefs;
  // Makes the store for the data folder's prefs.json when `prefs` is empty; empty: the JSON file
  // store, which writes from a thread of its own.
  std::function<std::unique_ptr<PrefStore>(const std::string& path, Log& log)> makePrefs;
  // Diagnostics (stderr in the front ends) and what a player would notice (event lines). Both are
  // connected before the scene is built, so nothing from start-up is missed.
  std::function<void(const Log::Line&)> logSink;
  std::function<void(const std::string&)> onEvent;
};

// $XDG_DATA_HOME/tavuli, or ~/.local/share/tavuli.
std::string defaultDataDir();
// The file the game is saved in, in a data folder.
std::string saveFileIn(const std::string& dataDir);

class Game {
 public:
  // Builds everything and begins the game; null with `error` set (every problem, one a line)
  // when start-up cannot go on.
  static std::unique_ptr<Game> start(GameOptions options, std::string& error);
  ~Game();  // writes the store out and waits for it
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& engine() { return *engine_; }
  const Engine& engine() const { return *engine_; }
  Manager* manager() const;
  // The game's answer to the world's call table, as the scene put it on the Manager's object;
  // null in a world built without one. What lies above the world reaches the interface, the
  // sounds, the camera rig and the save through it.
  GameOutside* outside() const;
  const nlohmann::json& settings() const { return settings_; }
  const std::string& dataDir() const { return dataDir_; }

  // One frame of `dt` game seconds. When the frame asked for a new game (the settings' "new
  // game"), the world is built again from a first start's state after it, in a new engine with
  // the same back ends: engine() and manager() change, so callers look them up again. A frame
  // that imported a world begins again the same way, on the world the store now holds.
  void frame(double dt);

 private:
  Game() = default;
  bool begin(EngineBackends backends, std::string& error);
  // Begins again in a new engine with the same back ends: from a first start's state
  // (`clearWorld`, a new game), or on the world the store holds.
  bool beginAgain(bool clearWorld);
  // Reports from the preference store made before the engine (and its log) exist; replayed into
  // the engine's log once it does. Declared first: it outlives the engine and its store.
  Log earlyLog_;
  std::function<void(const Log::Line&)> logSink_;
  std::unique_ptr<Engine> engine_;
  ObjectRef manager_;
  Ref<GameOutside> outside_;
  nlohmann::json settings_;
  std::string dataDir_;
  std::function<void(const std::string&)> onEvent_;
  uint64_t seed_ = 1;
  bool drawn_ = true;
};

}  // namespace tavuli
