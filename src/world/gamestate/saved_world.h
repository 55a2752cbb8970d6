// A saved game as the world takes it back at start-up: read from the store and checked by
// src/game/persistence/restore.h, applied by Manager::BeginGame and Map::Map配置. The world never
// reads the store's keys itself; a part the store does not hold is empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavuli {

struct SavedUnit {
  std::string kind;
  // A based unit's tile (column and row from 1), the controlled unit's position; 0 for none.
  int x = 0, z = 0;
  int change = 0, look = 0;    // int一時変化 and int外見
  bool damagedChange = false;  // a digit of the stored pair was missing or no digit (reads 0)
};

struct SavedWorld {
  std::optional<std::vector<int>> missions;  // one counter per mission, in the table's order
  std::optional<std::vector<int>> stages;    // one per tile in creation order, as stored
  std::optional<std::vector<SavedUnit>> units;
  int selected = 0;  // the index in `units` of the controlled unit, -1 for none
  // The keys (or what) the reader found damaged, in the order read; empty for a sound save.
  std::vector<std::string> damage;

  // A game was saved before: the tiles' stages are there.
  bool any() const { return stages.has_value(); }
};

}  // namespace tavuli
