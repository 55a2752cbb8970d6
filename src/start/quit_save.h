// Saving when the player quits. The game itself saves only when control passes to another unit,
// so whatever happened since (grass planted, a mission earned) would be lost with the window.
#pragma once

namespace tavuli {

class Game;

// Saves the world once, in the same stored form as a unit switch (through Manager's Save), and
// waits until the store is on disk. False when the world is not stored: the store holds back from
// saving (another game saves there, the save could not be read) or the write failed; and,
// saving nothing, when the game has no Manager or Save or has not finished starting.
bool saveOnQuit(Game& game);

}  // namespace tavuli
