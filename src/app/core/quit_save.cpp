/*
 * Saves a started game on the way out, then flushes the store and waits until it is idle, so that
 * saved() is asked last, not mid-write.
 */
#include "app/core/quit_save.h"

#include "app/core/game.h"
#include "gamestate/manager.h"
#include "persistence/save.h"
#include "ui/game_outside.h"

namespace tavuli {

bool saveOnQuit(Game& game) {
  Manager* manager = game.manager();
  if (!manager || !manager->boolゲーム開始) return false;
  const GameOutside* outside = GameOutsideOf(manager);
  tavuli::Save* save = outside ? outside->Save.get() : nullptr;
  if (!save) return false;
  save->save();
  PrefStore& store = game.engine().prefs();
  store.flush();
  store.waitIdle();
  return store.saved();
}

}  // namespace tavuli
