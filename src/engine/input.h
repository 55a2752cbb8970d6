// Input the front end collects each frame: joystick axes and button presses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace tavuli {

// The on-screen joystick as the game reads it: axes in -1..1.
struct Joystick {
  float Horizontal = 0.0f;
  float Vertical = 0.0f;
};

struct Input {
  Joystick joystick;
  std::vector<std::string> pressed;  // object names of buttons pressed this frame, in order
  // What the player asked for beyond the stick, for the player's control layer
  // (start/player_control.h), which takes these out before the frame: the game never reads them.
  bool menuToggle = false;          // Esc or a gamepad's start button
  bool confirm = false;             // Enter: closes a notice the player has read
  std::optional<glm::vec3> walkTo;  // a tap or click on the ground: the world point under it
  float zoom = 1.0f;  // pinch, wheel or +/- this frame: the camera's distance times this (1: none)
};

}  // namespace tavuli
