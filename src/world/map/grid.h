// The tile grid: 20 columns by 20 rows of hexagons laid out in offset rows. A tile's place, name
// and creation index all follow from its column and row.
#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace tavuli::grid {

inline constexpr int kColumns = 20;
inline constexpr int kRows = 20;
inline constexpr int kTiles = kColumns * kRows;

// Centres are 4 apart within a row; odd rows are shifted by half of that; rows are 3 apart.
inline constexpr float kColumnStep = 4.0f;
inline constexpr float kOddRowShift = 2.0f;
inline constexpr float kRowStep = 3.0f;
inline constexpr float kOriginX = -80.0f;  // column 0 of an even row
inline constexpr float kOriginZ = 60.0f;   // row 0 (the first line of the map table)

// Neighbouring centres are 4 or sqrt(13) apart, the next ones 6 or more: 25 separates them.
inline constexpr float kNeighbourDistanceSquared = 25.0f;

// A unit stands one unit towards -z of its tile's centre.
inline constexpr float kStandingOffsetZ = -1.0f;

struct Cell {
  int column = 0;  // 0..19
  int row = 0;     // 0..19
  bool operator==(const Cell& o) const { return column == o.column && row == o.row; }
};

// Creation order is column by column: k = 20c + r.
inline int creationIndex(Cell c) {
  return c.column * kRows + c.row;
}

// World centre at height 0.
inline glm::vec3 centre(Cell c) {
  return {kColumnStep * float(c.column) + (c.row % 2 != 0 ? kOddRowShift : 0.0f) + kOriginX, 0.0f,
          kOriginZ - kRowStep * float(c.row)};
}

// "c+1,r+1", e.g. "1,1" for column 0, row 0.
inline std::string name(Cell c) {
  return std::to_string(c.column + 1) + "," + std::to_string(c.row + 1);
}

// The cell of a tile name "X,Z" (1-based numbers), or nothing for any other text or a number
// outside the grid.
std::optional<Cell> parseName(const std::string& text);

// The cell whose centre is nearest to the world point (x, z), or nothing when the point lies
// beyond the grid's outer tiles.
std::optional<Cell> cellAt(const glm::vec3& p);

}  // namespace tavuli::grid
