/*
 * Map's methods are inert here: they change nothing, and the two with results return empty
 * references.
 */
#include "map/map.h"

#include "gamestate/manager.h"
#include "map/hex.h"
#include "units/unit.h"

namespace tavuli {

void Map::Map配置() {}

ObjectRef Map::Obj追加Hex(const std::string&, Ref<Hex>) { return {}; }

void Map::Check海峡() {}

Ref<Unit> Map::templateOf(const std::string&) const { return {}; }

void Map::bind(Binder&) {}

}  // namespace tavuli
