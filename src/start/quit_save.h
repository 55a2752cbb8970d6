// Saving when the player quits. The game itself saves only when control passes to another unit,
// so whatever happened since (grass planted, a mission earned) would be lost with the window.
#pragma once

#include <functional>
#include <string>

namespace tavuli {

class Game;

// Saves the world once, in the same stored form as a unit switch (through Manager's Save), and
// waits until the store is on disk. False when the world is not stored: the store holds back from
// saving (another game saves there, the save could not be read) or the write failed; and,
// saving nothing, when the game has no Manager or Save or has not finished starting. A world that
// could not be saved is kept beside the save under a new name, given in `keptAs` ("" when it
// could not be kept either).
// `whileWriting`, when given, runs once the save is handed to the store and before the wait:
// work the caller would do after the save anyway (the headless run tears its scene down there).
bool saveOnQuit(Game& game, std::string* keptAs = nullptr,
                const std::function<void()>& whileWriting = {});

}  // namespace tavuli
