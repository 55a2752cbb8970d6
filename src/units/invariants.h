// The world's consistency in play, as a list of what is broken (empty when all holds):
// - base links: a tile that names a unit as its based unit is that unit's base tile, the unit is
//   alive, and no tile names the controlled unit;
// - registries: every live unit is in exactly one registry, the one of its kind, once; registries
//   hold only live units of their kind; the controlled unit is live;
// - cold land: the cold-tile list holds exactly the "60" tiles at stages 1 to 3, each once.
// Rule tests and the headless runner's tests run it after every step.
#pragma once

#include <string>
#include <vector>

namespace tavuli {

class Manager;

std::vector<std::string> CheckInvariants(const Manager& manager);

}  // namespace tavuli
