// The whole world as one JSON object, for the headless runner's `state` command and tools.
// Its fields are fixed so scripts can rely on them: missions, completion, goal, message,
// controlled, flags, units (in the save's registry order, dead units still in the scene last)
// and tiles (creation order); `controlled` and `based` are indexes into `units` or null.
#pragma once

#include <nlohmann/json.hpp>

namespace tavuli {

class Scene;
class Manager;

// `manager` may be null (a scene without one): the fields are then empty or zero.
nlohmann::ordered_json worldState(const Scene& scene, const Manager* manager);

}  // namespace tavuli
