// The scene's light: one warm sun, a sky/ground ambient, a touch of rim light and distance haze.
// The mesh shader is written from these same numbers (the macros are pasted into its text), and
// litColor() works its formula out on the CPU, so colour choices can be checked against what the
// screen really shows.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#define TAVULI_LIGHT_TO_SUN -0.45, 0.85, -0.4
#define TAVULI_LIGHT_SUN 1.0, 0.93, 0.80
#define TAVULI_LIGHT_SKY 0.62, 0.68, 0.78
#define TAVULI_LIGHT_GROUND 0.50, 0.42, 0.33
#define TAVULI_LIGHT_HAZE 0.93, 0.89, 0.80
#define TAVULI_LIGHT_RIM 1.0, 0.9, 0.75

#define TAVULI_LIGHT_TEXT_(...) #__VA_ARGS__
#define TAVULI_LIGHT_TEXT(...) TAVULI_LIGHT_TEXT_(__VA_ARGS__)

// The constants' block of the mesh fragment shader, as string literals to paste into its text.
#define TAVULI_LIGHT_GLSL \
  "const vec3 kToSun = normalize(vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_TO_SUN) "));\n" \
  "const vec3 kSun = vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_SUN) ");\n"                 \
  "const vec3 kSky = vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_SKY) ");\n"                 \
  "const vec3 kGround = vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_GROUND) ");\n"           \
  "const vec3 kHaze = vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_HAZE) ");\n"               \
  "const vec3 kRim = vec3(" TAVULI_LIGHT_TEXT(TAVULI_LIGHT_RIM) ");\n"

namespace tavuli::lighting {

struct Surface {
  glm::vec3 base{1.0f};  // the material's colour, as stored (display values 0..1)
  float roughness = 0.8f;
  float emission = 0.0f;
};

inline float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The colour the mesh shader writes for `s` with unit normal `n`, seen from `toCamera` (unit
// vector) at `distance`: display values, before the framebuffer clamps them to 0..1.
inline glm::vec3 litColor(const Surface& s, glm::vec3 n, glm::vec3 toCamera, float distance) {
  const glm::vec3 toSun = glm::normalize(glm::vec3(TAVULI_LIGHT_TO_SUN));
  const glm::vec3 sun(TAVULI_LIGHT_SUN), sky(TAVULI_LIGHT_SKY), ground(TAVULI_LIGHT_GROUND);
  const glm::vec3 haze(TAVULI_LIGHT_HAZE), rimColor(TAVULI_LIGHT_RIM);
  const float ndl = glm::dot(n, toSun);
  const float wrap = std::clamp((ndl + 0.25f) / 1.25f, 0.0f, 1.0f);
  const glm::vec3 ambient = glm::mix(ground, sky, n.y * 0.5f + 0.5f) * 0.62f;
  const float rough = std::clamp(s.roughness, 0.05f, 1.0f);
  const glm::vec3 h = glm::normalize(toSun + toCamera);
  const float specular = std::pow(std::max(glm::dot(n, h), 0.0f), 48.0f + (6.0f - 48.0f) * rough) *
                         (1.0f - rough) * 0.35f;
  const float rim = std::pow(1.0f - std::max(glm::dot(n, toCamera), 0.0f), 3.0f) * 0.12f;
  glm::vec3 c = s.base * (ambient + sun * wrap * 0.62f) + sun * specular + rimColor * rim;
  c += s.base * s.emission * 0.9f;
  return glm::mix(c, haze, smoothstep(45.0f, 120.0f, distance) * 0.85f);
}

}  // namespace tavuli::lighting
