// Which point of the ground a window pixel shows: for a tap or click on the world. Front ends
// pass the camera they drew the last frame with.
#pragma once

#include <cmath>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tavuli {

// The point on the plane y = `height` under `pixel` (window pixels, origin bottom-left) of a
// `viewport` drawn with `view` and `projection`; none when the ray does not meet the plane in
// front of the camera.
inline std::optional<glm::vec3> groundUnder(const glm::mat4& view, const glm::mat4& projection,
                                            glm::vec2 viewport, glm::vec2 pixel,
                                            float height = 0.0f) {
  if (!(viewport.x > 0 && viewport.y > 0)) return std::nullopt;
  const glm::vec2 ndc = pixel / viewport * 2.0f - 1.0f;
  const glm::mat4 back = glm::inverse(projection * view);
  glm::vec4 nearPoint = back * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = back * glm::vec4(ndc, 1.0f, 1.0f);
  if (nearPoint.w == 0.0f || farPoint.w == 0.0f) return std::nullopt;
  const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
  const float dy = b.y - a.y;
  if (std::abs(dy) < 1e-6f) return std::nullopt;
  const float t = (height - a.y) / dy;
  if (!(t >= 0.0f)) return std::nullopt;
  return a + (b - a) * t;
}

}  // namespace tavuli
