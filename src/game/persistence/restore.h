// The save reader: the saved world out of the preference store's seven keys (src/game/persistence/
// save.h writes them), every damaged part told in the log with its key and read as the game
// reads it (missing stages and change digits read 0, a counter other than 0 reads done). What was
// damaged is listed in SavedWorld::damage.
#pragma once

#include "world/gamestate/saved_world.h"

namespace tavuli {

class Log;
class PrefStore;

SavedWorld readSavedWorld(const PrefStore& store, Log& log);
// The same, for the game's start: a save with a damaged value would come back reduced (12 units
// read as 1), so the store keeps its text aside and tells the player before anything is written
// over it.
SavedWorld restoreSavedWorld(PrefStore& store, Log& log);

}  // namespace tavuli
