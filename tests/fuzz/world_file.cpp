// The import of a world file: any bytes as the file a player brings. The reader refuses it with a
// reason or takes it; a file taken goes the player's whole way in a game (offered, confirmed, the
// world kept aside and replaced, the game begun again on it), which then plays 30 frames with the
// world's invariants checked after each, and saves exactly the world of the file.
#include "game/persistence/world_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "game/persistence/save.h"
#include "start/game.h"
#include "support/invariants.h"
#include "world/gamestate/manager.h"

namespace {

using namespace tavuli;

void importInAGame(const std::string& text, const WorldFile& file) {
  auto store = std::make_unique<MemoryPrefStore>();
  MemoryPrefStore* prefs = store.get();
  std::unique_ptr<Game> game = startFuzzGame(std::move(store), "tavuli-fuzz-world-file");
  static_cast<FakeServices&>(game->engine().services()).brought.push_back({"f.json", text, ""});
  game->frame(1.0 / 60);
  const uint64_t serial = game->engine().serial();
  FUZZ_CHECK(game->engine().press("Btm読込置き換える"));
  game->frame(1.0 / 60);
  FUZZ_CHECK(game->engine().serial() != serial);
  FUZZ_CHECK(prefs->keptAside().size() == 1);
  for (const auto& [key, value] : file.values) {
    const auto it = prefs->values().find(key);
    FUZZ_CHECK(it != prefs->values().end() && it->second == value);
  }
  playChecked(*game, 30);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Log log;
  const WorldFile file = readWorldFile(text, log);
  if (!file.ok()) {
    FUZZ_CHECK(file.world.damage.empty() || !file.refusal.empty());
    FUZZ_CHECK(log.warnings() > 0);  // a refusal is told in the log too
    return 0;
  }
  // What is taken is the seven keys and reads back whole once written out again.
  FUZZ_CHECK(file.values.size() == std::size(save_keys::kAll));
  MemoryPrefStore again;
  putWorld(again, file);
  Log quiet;
  const WorldFile reread = readWorldFile(worldFileText(again), quiet);
  FUZZ_CHECK(reread.ok() && reread.values == file.values);
  importInAGame(text, file);
  return 0;
}
