/*
 * Puts the world into the preference store, waits for the write, and sets a copy aside if the
 * store still reports it unsaved.
 */
#include "start/quit_save.h"

#include "game/persistence/save.h"
#include "game/ui/game_outside.h"
#include "start/game.h"
#include "world/gamestate/manager.h"

namespace tavuli {

bool saveOnQuit(Game& game, std::string* keptAs, const std::function<void()>& whileWriting) {
  Manager* manager = game.manager();
  // Returning here or below skips whileWriting, so callers must not rely on it having run.
  if (!manager || !manager->boolゲーム開始) return false;
  const GameOutside* outside = game.outside();
  tavuli::Save* save = outside ? outside->Save.get() : nullptr;
  if (!save) return false;
  save->save();
  PrefStore& store = game.engine().prefs();
  store.flush();
  if (whileWriting) whileWriting();
  // Until this wait ends, saved() could be asked about an unfinished write.
  store.waitIdle();
  if (store.saved()) return true;
  const std::string kept = store.keepAsideUnsaved();
  if (store.saved()) return true;  // the other game had quit: saved after all
  if (keptAs) *keptAs = kept;
  return false;
}

}  // namespace tavuli
