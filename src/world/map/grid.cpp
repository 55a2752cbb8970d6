#include "world/map/grid.h"

#include <cmath>

namespace tavuli::grid {

namespace {

// A plain decimal number 1..max: digits only, no sign, no leading zero.
std::optional<int> number(const std::string& s, int max) {
  if (s.empty() || s.size() > 2 || s[0] == '0') return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > max) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Cell> parseName(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto x = number(text.substr(0, comma), kColumns);
  const auto z = number(text.substr(comma + 1), kRows);
  if (!x || !z) return std::nullopt;
  return Cell{*x - 1, *z - 1};
}

std::optional<Cell> cellAt(const glm::vec3& p) {
  // Rows are 3 apart, so the nearest centre lies in the row estimate or one of its neighbours.
  const int rowGuess = int(std::lround((kOriginZ - p.z) / kRowStep));
  std::optional<Cell> best;
  float bestDistance = 0.0f;
  for (int row = rowGuess - 1; row <= rowGuess + 1; ++row) {
    if (row < 0 || row >= kRows) continue;
    const float shift = row % 2 != 0 ? kOddRowShift : 0.0f;
    int column = int(std::lround((p.x - kOriginX - shift) / kColumnStep));
    if (column < 0) column = 0;
    if (column >= kColumns) column = kColumns - 1;
    const glm::vec3 c = centre({column, row});
    const float d = (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z);
    if (!best || d < bestDistance) {
      best = Cell{column, row};
      bestDistance = d;
    }
  }
  // Farther than a tile's half width from every centre: off the grid.
  if (best && bestDistance > kColumnStep * kColumnStep) return std::nullopt;
  return best;
}

}  // namespace tavuli::grid
