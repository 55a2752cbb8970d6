// The sound and message names the world says, checked against the game's own tables (the sounds
// of Audio, the messages of the interface) as the scene is read: a name either table lacks
// would play nothing or clear the line in silence, so start-up stops with it instead.
#pragma once

#include <string>
#include <vector>

#include "world/units/rules_core.h"

namespace tavuli {

// One line for each name that neither table knows, in the order `said` gives them.
std::vector<std::string> unknownSaidWords(const rules::Said& said);

}  // namespace tavuli
