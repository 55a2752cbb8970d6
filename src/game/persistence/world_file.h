// A world carried from one device to another: the saved world's seven keys in the stored text's
// form (one JSON object of strings and integers, as parsePrefsText reads it) and a mark saying
// what the file is. The player's settings stay on the device. A file is imported through the
// save's own reader (restore.h): one the game would restore reduced is refused, with the reason
// in the player's words, rather than replacing a whole world with a damaged one.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/prefs.h"
#include "engine/services.h"
#include "world/gamestate/saved_world.h"

namespace tavuli {

class Log;

// The mark: its value is the file's form, so that a later form is told from a damaged one.
inline constexpr const char* kWorldFileMark = "tavuli世界";
inline constexpr int kWorldFileForm = 1;
// The largest world file (kMaxWorldFileBytes, engine/services.h) is the largest stored text, which
// the imported world must fit in.
static_assert(kMaxWorldFileBytes == kMaxPrefsTextBytes);

// The file of the world saved in `store` (its seven keys, those it holds).
std::string worldFileText(const PrefStore& store);

struct WorldFile {
  std::map<std::string, PrefValue> values;  // the seven keys as read
  SavedWorld world;                         // as the game restores it
  std::string refusal;                      // why it cannot be imported ("" when it can)
  bool ok() const { return refusal.empty(); }
};

// Reads a world file. Refused: a text over kMaxWorldFileBytes, one that is not a JSON object of
// strings and integers, a later form, one without the seven keys or with one of the wrong type,
// and one in which the save's reader finds damage (an array that does not decode, arrays that
// disagree in length, a stage array of the wrong size, change strings without their digits).
WorldFile readWorldFile(const std::string& text, Log& log);

// Replaces the world saved in `store` with the file's (the seven keys; nothing else is touched).
void putWorld(PrefStore& store, const WorldFile& file);

}  // namespace tavuli
