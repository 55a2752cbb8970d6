// The shipped game as the harnesses play it: started on a store of the harness's in a folder of
// its own, and frames played with the world's invariants checked after each.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "fuzz_check.h"
#include "start/game.h"
#include "support/invariants.h"
#include "world/gamestate/manager.h"

namespace tavuli {

inline std::unique_ptr<Game> startFuzzGame(std::unique_ptr<PrefStore> store, const char* folder) {
  GameOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() / folder).string();
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  o.prefs = std::move(store);
  std::string error;
  std::unique_ptr<Game> game = Game::start(std::move(o), error);
  if (!game) std::fprintf(stderr, "%s\n", error.c_str());
  FUZZ_CHECK(game);
  return game;
}

inline void playChecked(Game& game, int frames) {
  for (int i = 0; i < frames; ++i) {
    game.frame(1.0 / 60);
    const std::vector<std::string> broken = CheckInvariants(*game.manager());
    for (const std::string& b : broken) std::fprintf(stderr, "frame %d: %s\n", i, b.c_str());
    FUZZ_CHECK(broken.empty());
  }
}

}  // namespace tavuli
