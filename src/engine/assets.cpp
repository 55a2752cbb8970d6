#include "engine/assets.h"

namespace tavuli {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Anything that is not six hex digits (after an optional '#') reads as opaque white... with the
// given alpha, so a typo shows as a plain colour rather than garbage.
Color Color::fromHex(const std::string& rrggbb, float alpha) {
  const size_t start = !rrggbb.empty() && rrggbb[0] == '#' ? 1 : 0;
  if (rrggbb.size() != start + 6) return Color{1, 1, 1, alpha};
  float ch[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hexDigit(rrggbb[start + 2 * i]), lo = hexDigit(rrggbb[start + 2 * i + 1]);
    if (hi < 0 || lo < 0) return Color{1, 1, 1, alpha};
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], alpha};
}

}  // namespace tavuli
