// Tables keyed by tile: each row names a terrain code and a stage, or kAnyStage for every stage.
// The stage looks, the terrain names and the tile-sign heights are all read this way.
#pragma once

#include <cstddef>
#include <string>

namespace tavuli::tile_table {

constexpr int kAnyStage = -1;

// The first row matching the code and stage, or nullptr.
template <class Row, size_t N>
const Row* Find(const Row (&rows)[N], const std::string& code, int stage) {
  for (const Row& row : rows)
    if (code == row.code && (row.stage == kAnyStage || row.stage == stage)) return &row;
  return nullptr;
}

}  // namespace tavuli::tile_table
