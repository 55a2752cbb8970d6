// The on-screen joystick and the other ways to steer, as plain logic (no window): press and
// drag on the stick (mouse or touch), the thumb follows within its ring and recentres on
// release; keys and a gamepad's left stick stand in when the stick is not held.
#pragma once

#include <glm/vec2.hpp>

#include "draw/draw_lists.h"
#include "engine/input.h"

namespace tavuli::draw {

// Shift held with the keys: the walk deflection, below the run threshold of a full push.
inline constexpr float kWalkDeflection = 0.7f;
// Gamepad sticks rest a little off centre; below this they read as zero.
inline constexpr float kGamepadDeadZone = 0.2f;

class VirtualStick {
 public:
  // Where the stick sits and how far the thumb travels, in window pixels (origin bottom-left).
  void place(glm::vec2 centre, float radius);
  // A press starts a drag when it lands on the ring or close to it.
  bool press(glm::vec2 p);
  void drag(glm::vec2 p);
  void release();
  bool held() const { return held_; }
  glm::vec2 centre() const { return centre_; }
  glm::vec2 thumb() const { return centre_ + offset_; }
  float radius() const { return radius_; }
  glm::vec2 axes() const { return radius_ > 0 ? offset_ / radius_ : glm::vec2(0.0f); }

 private:
  glm::vec2 centre_{0.0f}, offset_{0.0f};
  float radius_ = 80.0f;
  bool held_ = false;
};

// Puts the stick bottom-left of a framebuffer of `size` pixels, scaled with the interface.
void placeStick(VirtualStick& stick, glm::vec2 size);

struct KeyState {
  bool up = false, down = false, left = false, right = false, walk = false;
};

// Axes from the keys: a unit vector (diagonals included), shortened to the walk deflection
// while Shift is held.
glm::vec2 keyAxes(const KeyState& k);
// Axes from a gamepad's left stick (GLFW: +y is down), with a radial dead zone, at most 1 long.
glm::vec2 gamepadAxes(float x, float y);
// The stick when held, else the keys when pressed, else the gamepad.
Joystick combine(const VirtualStick& stick, glm::vec2 keys, glm::vec2 pad);
// The stick as the front ends draw it.
StickView viewOf(const VirtualStick& stick);

}  // namespace tavuli::draw
