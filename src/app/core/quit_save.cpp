/*
 * Checks the Manager's start flag before saving, then flushes the store and waits for it, so true
 * comes only after the wait.
 */
#include "app/core/quit_save.h"

#include "app/core/game.h"
#include "gamestate/manager.h"
#include "persistence/save.h"

namespace tavuli {

bool saveOnQuit(Game& game) {
  Manager* manager = game.manager();
  if (!manager || !manager->boolゲーム開始) return false;
  tavuli::Save* save = manager->Save.get();
  if (!save) return false;
  save->save();
  PrefStore& store = game.engine().prefs();
  store.flush();
  store.waitIdle();
  return true;
}

}  // namespace tavuli
