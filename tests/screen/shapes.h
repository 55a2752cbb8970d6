// The window shapes the screen tests lay the interface out for, from a small landscape window to
// a phone held upright, with the page's framebuffer ratio.
#pragma once

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace tavuli::screens {

struct Shape {
  const char* name;
  glm::vec2 css;  // the window's size in CSS pixels
  float devicePixelRatio;
  bool browser;  // a page, which offers neither fullscreen from the menu nor quitting

  // The page caps the framebuffer's ratio at 2.
  float ratio() const { return std::min(devicePixelRatio, 2.0f); }
  glm::vec2 pixels() const { return glm::round(css * ratio()); }
};

inline constexpr Shape kShapes[] = {
    {"small_640x360", {640, 360}, 1.0f, false},
    {"hd_1280x720", {1280, 720}, 1.0f, false},
    {"fhd_1920x1080", {1920, 1080}, 1.0f, false},
    {"portrait_720x1280", {720, 1280}, 1.0f, false},
    {"phone_390x844_dpr3", {390, 844}, 3.0f, true},
    // the smallest upright window the desktop allows (640x360 is the smallest sideways)
    {"least_upright_390x844", {390, 844}, 1.0f, false},
};

}  // namespace tavuli::screens
