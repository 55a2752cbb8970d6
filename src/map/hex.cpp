/*
 * Takes a tile's terrain class from its object's layer, and passes its references through the
 * clone map.
 */
#include "map/hex.h"

#include "gamestate/manager.h"
#include "units/unit.h"

namespace tavuli {

void Hex::Setビジュアル() {}

std::vector<Ref<Hex>> Hex::Check周囲(const std::string&) const { return {}; }

const std::string& Hex::terrainClass() const { return gameObject().layer; }

void Hex::bind(Binder&) {}

// A reference field not reassigned here keeps its old target.
void Hex::remapRefs(const CloneMap& m) {
  ThisCollider = ThisCollider.remapped(m);
  ThisTransform = ThisTransform.remapped(m);
  ThisRenderer = ThisRenderer.remapped(m);
}

}  // namespace tavuli
