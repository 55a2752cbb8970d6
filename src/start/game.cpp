#include "start/game.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "backends/portable/file_resources.h"
#include "backends/portable/json_file_store.h"
#include "content/component_registry.h"
#include "content/said_words.h"
#include "content/scene_builder.h"
#include "engine/null_audio.h"
#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/units/rules_sets.h"

namespace tavuli {

namespace {
// Enough lines to find the first problems without burying them.
constexpr size_t kShownErrors = 25;

void forward(Log& to, const Log::Line& line) {
  switch (line.level) {
    case Log::Level::Info: to.info(line.text); break;
    case Log::Level::Warning: to.warn(line.text); break;
    case Log::Level::Error: to.error(line.text); break;
  }
}
}  // namespace

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tavuli";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tavuli";
}

std::string saveFileIn(const std::string& dataDir) {
  return dataDir + "/prefs.json";
}

std::unique_ptr<Game> Game::start(GameOptions options, std::string& error) {
  std::unique_ptr<Game> game(new Game());
  game->dataDir_ = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  game->logSink_ = options.logSink;
  game->earlyLog_.sink = options.logSink;
  game->onEvent_ = options.onEvent;
  game->seed_ = options.seed;
  game->drawn_ = options.drawn;

  // A store handed over whole (in memory, in a test) keeps nothing in the folder: only a store
  // the game makes on a path needs it to exist.
  if (!options.prefs) {
    std::error_code ec;
    std::filesystem::create_directories(game->dataDir_, ec);
    if (ec || !std::filesystem::is_directory(game->dataDir_, ec)) {
      error = "cannot use the data folder " + game->dataDir_ + (ec ? ": " + ec.message() : "");
      return nullptr;
    }
  }

  EngineBackends backends;
  backends.audio = options.audio ? std::move(options.audio) : std::make_unique<NullAudio>();
  backends.resources = std::make_unique<FileResources>(options.resourcesDir);
  if (options.services) {
    backends.services = std::move(options.services);
  } else {
    auto services = std::make_unique<FakeServices>();
    services->dataPath = game->dataDir_;
    backends.services = std::move(services);
  }
  const std::string prefsPath = saveFileIn(game->dataDir_);
  if (options.prefs)
    backends.prefs = std::move(options.prefs);
  else if (options.makePrefs)
    backends.prefs = options.makePrefs(prefsPath, game->earlyLog_);
  else
    backends.prefs = std::make_unique<JsonFilePrefStore>(prefsPath, game->earlyLog_);
  if (!game->begin(std::move(backends), error)) return nullptr;
  return game;
}

bool Game::begin(EngineBackends backends, std::string& error) {
  const bool soundless = !backends.audio->hasDevice();
  const bool again = bool(engine_);
  engine_ = std::make_unique<Engine>(std::move(backends), seed_);
  engine_->drawn = drawn_;
  Engine& engine = *engine_;
  engine.log.sink = logSink_;
  engine.onEvent = onEvent_;
  // From now on the store's reports land in the engine's log like everything else.
  for (const auto& line : earlyLog_.lines()) {
    if (again) break;
    auto sink = engine.log.sink;
    engine.log.sink = nullptr;  // already shown once through the early log's sink
    forward(engine.log, line);
    engine.log.sink = sink;
  }
  earlyLog_.sink = [&engine](const Log::Line& line) { forward(engine.log, line); };
  if (soundless && !again) engine.log.info("no sound device: the game runs silently");

  ComponentRegistry registry;
  registerGameComponents(registry);
  SceneBuild build = buildScene(engine, registry);
  // Every sound and message the world says must be one the game can play or show.
  for (std::string& e : unknownSaidWords(rules::WordsTheWorldSays()))
    build.errors.push_back(std::move(e));
  if (!build.ok()) {
    error = "the scene description has " + std::to_string(build.errors.size()) +
            (build.errors.size() == 1 ? " problem:" : " problems:");
    for (size_t i = 0; i < build.errors.size() && i < kShownErrors; ++i)
      error += "\n  " + build.errors[i];
    if (build.errors.size() > kShownErrors)
      error += "\n  ... and " + std::to_string(build.errors.size() - kShownErrors) + " more";
    return false;
  }
  settings_ = std::move(build.settings);

  ObjectRef manager;
  for (ObjectRef obj : engine.scene.findAll("Manager"))
    if (obj->get<Manager>()) {
      if (manager) {
        error = "the scene has more than one object \"Manager\" with a Manager component";
        return false;
      }
      manager = obj;
    }
  if (!manager) {
    error = "the scene has no object \"Manager\" with a Manager component";
    return false;
  }
  manager_ = manager;
  outside_ = Ref<GameOutside>(manager);
  manager->get<Manager>()->BeginGame();
  // What the store has to tell the player goes to the interface, from the first frame on.
  engine.onSaveNotice = [this](SaveNotice notice) {
    const GameOutside* outside = this->outside();
    if (tavuli::Ui* ui = outside ? outside->Ui.get() : nullptr) ui->ShowSaveNotice(notice);
  };
  return true;
}

void Game::frame(double dt) {
  engine_->frame(dt);
  if (engine_->newGameRequested())
    beginAgain(true);
  else if (engine_->restartRequested())
    beginAgain(false);
}

bool Game::beginAgain(bool clearWorld) {
  // The store's standing notices were told once: the new interface goes on showing them.
  std::vector<SaveNotice> standing;
  if (const GameOutside* outside = this->outside())
    if (outside->Ui) standing = outside->Ui->standingNotices;
  EngineBackends backends = engine_->releaseBackends();
  // The saved world goes; everything else in the store (the player's settings) stays.
  if (clearWorld)
    for (const char* key : save_keys::kAll) backends.prefs->DeleteKey(key);
  backends.prefs->flush();
  earlyLog_.sink = logSink_;  // the store reports here until the next engine takes over
  manager_.reset();
  engine_.reset();
  std::string error;
  if (begin(std::move(backends), error)) {
    if (const GameOutside* outside = this->outside())
      if (outside->Ui) outside->Ui->carryNoticesOver(standing);
    engine_->event(clearWorld ? "new game" : "world imported");
    return true;
  }
  engine_->log.error(std::string(clearWorld ? "cannot begin a new game: "
                                            : "cannot begin on the imported world: ") +
                     error);
  return false;
}

GameOutside* Game::outside() const {
  return outside_.get();
}

Manager* Game::manager() const {
  GameObject* obj = manager_.get();
  return obj ? obj->get<Manager>() : nullptr;
}

Game::~Game() {
  if (engine_) {
    engine_->prefs().flush();
    engine_->prefs().waitIdle();
    // The store reports into the early log while it is torn down with the engine.
    earlyLog_.sink = logSink_;
    engine_.reset();
  }
}

}  // namespace tavuli
