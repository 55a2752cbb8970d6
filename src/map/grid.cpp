#include "map/grid.h"

namespace tavuli::grid {

std::optional<Cell> parseName(const std::string&) { return std::nullopt; }

}  // namespace tavuli::grid
