#include "map/grid.h"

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

}  // namespace tavuli::grid
