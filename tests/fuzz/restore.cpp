// The whole restore path: any bytes as the saved file. The game starts from what can be read,
// plays 60 frames with the world's invariants checked after each, and saves on quit; a game
// started from that save is the same world, and saves it back unchanged.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "start/game.h"
#include "start/quit_save.h"
#include "support/invariants.h"
#include "world/gamestate/manager.h"

namespace {

using namespace tavuli;
using Values = std::map<std::string, PrefValue>;

// Starts a game on `values`, runs `frames` frames, saves as on quit and returns what it saved.
Values playAndSave(const Values& values, int frames) {
  auto store = std::make_unique<MemoryPrefStore>();
  MemoryPrefStore* prefs = store.get();
  for (const auto& [key, value] : values) {
    if (const auto* s = std::get_if<std::string>(&value))
      store->SetString(key, *s);
    else
      store->SetInt(key, std::get<int>(value));
  }
  std::unique_ptr<Game> game = startFuzzGame(std::move(store), "tavuli-fuzz-restore");
  playChecked(*game, frames);
  FUZZ_CHECK(saveOnQuit(*game));
  return prefs->values();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PrefsText read = parsePrefsText(std::string(reinterpret_cast<const char*>(data), size));
  const Values first = playAndSave(read.values, 60);
  const Values second = playAndSave(first, 0);
  for (const auto& [key, value] : first) {
    const auto it = second.find(key);
    if (it == second.end() || it->second != value)
      std::fprintf(stderr, "restored again, \"%s\" differs\n", key.c_str());
  }
  FUZZ_CHECK(second == first);
  return 0;
}
