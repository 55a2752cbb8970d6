// Draws the game's icon at build time: a grass tile seen from a little above (a green hexagon
// on its brown side) with a tree on it, as a PNG of the given size.
//   make_icon OUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Colour {
  float r, g, b, a;
};

// Inside a pointy-top hexagon of circumradius `r` centred on (cx, cy), squashed vertically by
// `squash` (the tile seen at an angle).
bool inHexagon(float x, float y, float cx, float cy, float r, float squash) {
  const float dx = std::fabs(x - cx), dy = std::fabs(y - cy) / squash;
  const float halfWidth = r * std::sqrt(3.0f) * 0.5f;
  return dx <= halfWidth && dy <= r - dx / std::sqrt(3.0f);
}

bool inTriangle(float x, float y, float apexX, float apexY, float baseY, float halfBase) {
  if (y < apexY || y > baseY) return false;
  const float t = (y - apexY) / (baseY - apexY);
  return std::fabs(x - apexX) <= halfBase * t;
}

// The colour of one point, in a square of side 1 (y down).
Colour at(float x, float y) {
  const Colour sky{0, 0, 0, 0};
  const Colour side{0.55f, 0.38f, 0.26f, 1};    // the tile's earth
  const Colour grass{0.44f, 0.68f, 0.31f, 1};   // the grass top
  const Colour edge{0.33f, 0.53f, 0.23f, 1};    // its rim
  const Colour leaves{0.20f, 0.42f, 0.22f, 1};  // the tree
  const Colour trunk{0.42f, 0.28f, 0.18f, 1};
  const float cx = 0.5f, cy = 0.56f, r = 0.44f, squash = 0.62f, depth = 0.09f;
  Colour c = sky;
  if (inHexagon(x, y, cx, cy + depth, r, squash)) c = side;
  if (inHexagon(x, y, cx, cy, r, squash)) c = edge;
  if (inHexagon(x, y, cx, cy, r * 0.92f, squash)) c = grass;
  if (std::fabs(x - 0.5f) < 0.035f && y > 0.44f && y < 0.6f) c = trunk;
  if (inTriangle(x, y, 0.5f, 0.14f, 0.36f, 0.13f) || inTriangle(x, y, 0.5f, 0.24f, 0.48f, 0.17f))
    c = leaves;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_icon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 1024) : 256;
  constexpr int kSamples = 4;  // per axis, for smooth edges
  std::vector<unsigned char> rgba(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c =
              at((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      unsigned char* out = &rgba[(size_t(py) * size + px) * 4];
      const float n = kSamples * kSamples;
      out[0] = (unsigned char)std::lround(a > 0 ? r / a * 255 : 0);
      out[1] = (unsigned char)std::lround(a > 0 ? g / a * 255 : 0);
      out[2] = (unsigned char)std::lround(a > 0 ? b / a * 255 : 0);
      out[3] = (unsigned char)std::lround(a / n * 255);
    }
  if (!stbi_write_png(argv[1], size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
