/*
 * Turns pointer drags, keys and a gamepad stick into steering vectors with y up. The stick stores
 * its thumb offset in pixels, clamped to the radius, which axes() divides out again. combine()
 * then takes one source whole instead of adding them.
 */
#include "draw/stick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tavuli::draw {
namespace {

glm::vec2 clampLength(glm::vec2 v, float max) {
  float l = glm::length(v);
  return l > max && l > 0 ? v * (max / l) : v;
}

}  // namespace

void VirtualStick::place(glm::vec2 centre, float radius) {
  centre_ = centre;
  radius_ = radius > 1 ? radius : 1;
  // A radius that shrinks mid-drag would otherwise leave axes() longer than one.
  offset_ = clampLength(offset_, radius_);
}

bool VirtualStick::press(glm::vec2 p) {
  // the thumb is easy to miss: accept a press a little outside the ring
  if (glm::length(p - centre_) > radius_ * 1.6f) return false;
  // Must precede drag(), which ignores points until the stick is held.
  held_ = true;
  drag(p);
  return true;
}

void VirtualStick::drag(glm::vec2 p) {
  if (held_) offset_ = clampLength(p - centre_, radius_);
}

void VirtualStick::release() {
  held_ = false;
  offset_ = glm::vec2(0.0f);
}

void placeStick(VirtualStick& stick, glm::vec2 size) {
  // Geometric mean of both ratios: 2560 by 1440 gives 2, so radius 156.
  const float scale =
      std::sqrt(std::max(1.0f, size.x) / 1280.0f * (std::max(1.0f, size.y) / 720.0f));
  const float radius = 78.0f * scale;
  stick.place(glm::vec2(56.0f * scale + radius, 56.0f * scale + radius), radius);
}

glm::vec2 keyAxes(const KeyState& k) {
  glm::vec2 v(float(k.right) - float(k.left), float(k.up) - float(k.down));
  // Opposite keys cancel to zero, which normalize would turn into NaN.
  if (v == glm::vec2(0.0f)) return v;
  return glm::normalize(v) * (k.walk ? kWalkDeflection : 1.0f);
}

glm::vec2 gamepadAxes(float x, float y) {
  glm::vec2 v(x, -y);
  float l = glm::length(v);
  if (!(l > kGamepadDeadZone)) return glm::vec2(0.0f);  // also catches NaN
  // rescale so that just past the dead zone reads as a small push, not a jump
  float scaled = std::fmin(1.0f, (l - kGamepadDeadZone) / (1.0f - kGamepadDeadZone));
  // A push of 0.6 comes out 0.5 long, direction unchanged.
  return v * (scaled / l);
}

Joystick combine(const VirtualStick& stick, glm::vec2 keys, glm::vec2 pad) {
  // A stick held at its centre still overrides the keys with zero.
  glm::vec2 v = stick.held() ? stick.axes() : keys != glm::vec2(0.0f) ? keys : pad;
  return Joystick{v.x, v.y};
}

StickView viewOf(const VirtualStick& stick) {
  StickView v;
  v.visible = true;
  v.centre = stick.centre();
  v.thumb = stick.thumb();
  v.radius = stick.radius();
  v.held = stick.held();
  return v;
}

}  // namespace tavuli::draw
