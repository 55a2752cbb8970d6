// How colours read to players with the three kinds of dichromacy, after Machado, Oliveira and
// Fernandes (2009) at full severity, and the luminance contrast of two colours as the web's
// accessibility guidelines define it, and their CIE 1976 colour difference (Delta E*ab).
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace tavuli::test::vision {

enum class Kind { Normal, Protanopia, Deuteranopia, Tritanopia };

inline const char* name(Kind k) {
  switch (k) {
    case Kind::Normal: return "normal vision";
    case Kind::Protanopia: return "protanopia";
    case Kind::Deuteranopia: return "deuteranopia";
    case Kind::Tritanopia: return "tritanopia";
  }
  return "";
}

inline constexpr Kind kAll[] = {Kind::Normal, Kind::Protanopia, Kind::Deuteranopia,
                                Kind::Tritanopia};

inline float toLinear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Rows of the simulation matrix, applied to linear RGB.
inline glm::vec3 simulate(Kind k, glm::vec3 linear) {
  static const float m[4][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                   {{0.152286f, 1.052583f, -0.204868f},
                                    {0.114503f, 0.786281f, 0.099216f},
                                    {-0.003882f, -0.048116f, 1.051998f}},
                                   {{0.367322f, 0.860646f, -0.227968f},
                                    {0.280085f, 0.672501f, 0.047413f},
                                    {-0.011820f, 0.042940f, 0.968881f}},
                                   {{1.255528f, -0.076749f, -0.178779f},
                                    {-0.078411f, 0.930809f, 0.147602f},
                                    {0.004733f, 0.691367f, 0.303900f}}};
  const auto& r = m[int(k)];
  glm::vec3 out;
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(r[i][0] * linear.x + r[i][1] * linear.y + r[i][2] * linear.z, 0.0f, 1.0f);
  return out;
}

// Relative luminance of a display colour (sRGB values 0..1) as seen with `k`.
inline float luminance(Kind k, glm::vec3 display) {
  const glm::vec3 s = simulate(k, {toLinear(display.x), toLinear(display.y), toLinear(display.z)});
  return 0.2126f * s.x + 0.7152f * s.y + 0.0722f * s.z;
}

// 1 (the same) to 21 (black on white).
inline float contrast(Kind k, glm::vec3 a, glm::vec3 b) {
  const float la = luminance(k, a), lb = luminance(k, b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// CIELAB (D65 white) of a display colour as seen with `k`.
inline glm::vec3 lab(Kind k, glm::vec3 display) {
  const glm::vec3 s = simulate(k, {toLinear(display.x), toLinear(display.y), toLinear(display.z)});
  const glm::vec3 xyz(0.4124f * s.x + 0.3576f * s.y + 0.1805f * s.z,
                      0.2126f * s.x + 0.7152f * s.y + 0.0722f * s.z,
                      0.0193f * s.x + 0.1192f * s.y + 0.9505f * s.z);
  const glm::vec3 white(0.95047f, 1.0f, 1.08883f);
  const auto f = [](float t) {
    return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
  };
  const float fx = f(xyz.x / white.x), fy = f(xyz.y / white.y), fz = f(xyz.z / white.z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// How far apart two display colours are as seen with `k`: about 2 is just noticeable, 25 and
// more read as different colours at a glance.
inline float deltaE(Kind k, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = lab(k, a) - lab(k, b);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace tavuli::test::vision
