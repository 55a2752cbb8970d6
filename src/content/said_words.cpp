/*
 * Lists the sound and message names that the game's tables lack, one line per name, sounds before
 * messages.
 */
#include "content/said_words.h"

#include <set>

#include "game/looks/audio.h"
#include "game/ui/ui.h"

namespace tavuli {

std::vector<std::string> unknownSaidWords(const rules::Said& said) {
  std::vector<std::string> unknown;
  // The "sound " and "message " prefixes let one set serve both kinds, so a name unknown as both
  // gets a line for each.
  std::set<std::string> told;  // a name used by many rows is told once
  for (const std::string& name : said.sounds)
    if (!Audio::knowsSound(name) && told.insert("sound " + name).second)
      unknown.push_back("the world plays the sound \"" + name +
                        "\", which is not in the sound table (src/game/looks/audio.cpp)");
  for (const std::string& word : said.messages)
    if (!Ui::knowsMessage(word) && told.insert("message " + word).second)
      unknown.push_back("the world shows the message \"" + word +
                        "\", which is not in the message table (src/game/ui/ui_message.cpp)");
  return unknown;
}

}  // namespace tavuli
