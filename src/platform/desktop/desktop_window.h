// The GLFW window with its OpenGL ES 3.0 context, and the input it collects: the on-screen
// stick (mouse or touch, which arrives as the pointer), keys, a gamepad, and clicks on the
// interface's buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/draw/draw_lists.h"
#include "platform/draw/stick.h"
#include "platform/input.h"

struct GLFWwindow;

namespace tavuli::desktop {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool visible = true;
  int samples = 4;  // multisampling for smooth edges; 0 where fill rate is short (software GL)
  std::string title = "tavuli";
};

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with a reason a player can act on when there is no display or no GL ES 3.0.
  bool open(const WindowOptions& options, std::string* error);
  bool shouldClose() const;
  void requestClose();
  void poll();
  void swap();
  glm::ivec2 framebufferSize() const;
  void setClipboard(const std::string& text);

  // Places the stick for the current size, reads keys and gamepads, turns the pointer events
  // since the last call into stick drags and button presses (hit-tested against the frame last
  // drawn) and writes the result into `input`.
  void collectInput(const draw::DrawLists& lastFrame, Input& input);
  const draw::VirtualStick& stick() const { return stick_; }
  draw::StickView stickView() const;

 private:
  struct PointerEvent {
    enum Kind { Press, Release, Move } kind;
    glm::vec2 at;  // framebuffer pixels, origin bottom-left
  };
  static void onMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  glm::vec2 toPixels(double x, double y) const;

  GLFWwindow* window_ = nullptr;  // owned: destroyed with glfwDestroyWindow
  bool glfwReady_ = false;
  draw::VirtualStick stick_;
  std::vector<PointerEvent> events_;
  ObjectRef pressedButton_;
  bool pointerDown_ = false;
};

}  // namespace tavuli::desktop
