// Input the front end collects each frame: joystick axes and button presses.
#pragma once

#include <string>
#include <vector>

namespace tavuli {

// The on-screen joystick as the game reads it: axes in -1..1.
struct Joystick {
  float Horizontal = 0.0f;
  float Vertical = 0.0f;
};

struct Input {
  Joystick joystick;
  std::vector<std::string> pressed;  // object names of buttons pressed this frame, in order
};

}  // namespace tavuli
