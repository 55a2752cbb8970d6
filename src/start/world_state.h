// The whole world as one JSON object, for the headless runner's `state` command and tools.
// Its fields are fixed so scripts can rely on them: missions, completion, goal, message,
// controlled, flags, units (in the save's registry order, dead units still in the scene last)
// and tiles (creation order); `controlled` and `based` are indexes into `units` or null.
#pragma once

#include <nlohmann/json.hpp>

namespace tavuli {

class Game;
class GameOutside;
class Manager;
class Scene;

// `manager` may be null (a scene without one): the fields are then empty or zero; so may
// `outside`, whose interface shows the message.
nlohmann::ordered_json worldState(const Scene& scene, const Manager* manager,
                                  const GameOutside* outside);
// The state of a running game.
nlohmann::ordered_json worldState(const Game& game);

}  // namespace tavuli
