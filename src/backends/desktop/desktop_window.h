// The GLFW window with its OpenGL ES 3.0 context, and the input it collects: the on-screen
// stick (mouse or touch, which arrives as the pointer), keys, a gamepad, and clicks on the
// interface's buttons.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "backends/desktop/key_queue.h"
#include "draw/draw_lists.h"
#include "draw/gestures.h"
#include "draw/stick.h"
#include "engine/input.h"

struct GLFWwindow;

namespace tavuli::desktop {

// The smallest windows the interface is laid out and tested for: sideways at least 640x360, and
// upright at least 390x844, a phone's shape (the layout test's smallest shapes). Smaller ones
// wrapped boxes a character a line.
inline constexpr int kMinWindowWidth = 640, kMinWindowHeight = 360;
inline constexpr int kMinUprightWidth = 390, kMinUprightHeight = 844;
inline bool windowSizeAllowed(int width, int height) {
  if (width >= height) return width >= kMinWindowWidth && height >= kMinWindowHeight;
  return width >= kMinUprightWidth && height >= kMinUprightHeight;
}

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool visible = true;
  // Multisampling for smooth edges. A software renderer (llvmpipe) pays for it on the CPU, about
  // twice the time a frame, so the window is opened again without it there.
  int samples = 4;
  std::string title = "tavuli";
};

// Whether a GL_RENDERER string names a renderer that draws on the CPU.
bool isSoftwareRenderer(const std::string& renderer);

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
  // Seconds of the window system's clock, and a wait that answers events meanwhile (at most
  // `seconds`).
  double time() const;
  void waitEvents(double seconds);
  // Shows the frame. With vsync asked for, a frame never comes sooner than the display's refresh
  // interval, even where the driver does not wait for the display (software GL, Xvfb).
  void swap();
  glm::ivec2 framebufferSize() const;
  void setClipboard(const std::string& text);
  // Between a window and the whole primary monitor; the window keeps its place and size for
  // when it comes back.
  void setFullscreen(bool on);
  bool fullscreen() const;

  // Places the stick for the current size, reads keys and gamepads, turns the pointer events
  // since the last call into stick drags and button presses (hit-tested against the frame last
  // drawn) and writes the result into `input`: the stick, the buttons pressed, Esc or a gamepad's
  // start button as `menuToggle`, a click on the world (not on the interface or the stick, and
  // not a drag or a long press: draw/gestures.h) as `walkTo`, and the wheel and +/- since the
  // last call as `zoom`.
  void collectInput(const draw::DrawLists& lastFrame, Input& input);
  const draw::VirtualStick& stick() const { return stick_; }
  draw::StickView stickView() const;

  // The player taking over from a played script. While watched, any key but a lone modifier
  // (switching windows does not count) is remembered, and a click between two looks still
  // counts; takeOverKeyOrClick() tells whether either came since the watch began.
  void watchTakeOver(bool on);
  bool takeOverKeyOrClick() const;
  bool anyMouseButtonDown() const;
  // A key as the window system reports it (GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT); the key
  // callback calls it, and so may a test.
  void keyEvent(int key, int action, int mods);
  // Files dropped on the window (the drop callback calls it, and so may a test), and those
  // dropped since the last call.
  void dropEvent(int count, const char** paths) {
    for (int i = 0; i < count; ++i)
      if (paths[i]) dropped_.emplace_back(paths[i]);
  }
  std::vector<std::string> takeDroppedFiles() {
    std::vector<std::string> out;
    out.swap(dropped_);
    return out;
  }

 private:
  struct PointerEvent {
    enum Kind { Press, Release, Move } kind;
    glm::vec2 at;  // framebuffer pixels, origin bottom-left
    double time;   // seconds of the window system's clock
  };
  static void onMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onSize(GLFWwindow* w, int width, int height);
  void limitSize(int width, int height);
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onScroll(GLFWwindow* w, double x, double y);
  static void onChar(GLFWwindow* w, unsigned int codepoint);
  static void onDrop(GLFWwindow* w, int count, const char** paths);
  glm::vec2 toPixels(double x, double y) const;
  // Framebuffer pixels per screen coordinate (2 on a dense display).
  float pixelsPerScreen() const;

  GLFWwindow* window_ = nullptr;  // owned: destroyed with glfwDestroyWindow
  bool glfwReady_ = false;
  bool vsync_ = true;
  double refreshInterval_ = 1.0 / 60.0, lastSwap_ = 0.0;
  glm::ivec2 windowedPos_{0}, windowedSize_{1280, 720};
  draw::VirtualStick stick_;
  std::vector<PointerEvent> events_;
  ObjectRef pressedButton_;
  bool pointerDown_ = false;
  // A press on the world that may become a tap.
  draw::WorldGestures gestures_;
  bool startDown_ = false;
  KeyQueue keys_;
  int fullscreenToggles_ = 0;  // F11 or Alt+Enter pressed since the last frame
  bool watching_ = false, watchedKey_ = false;
  double wheel_ = 0.0;  // notches up (away from the player) since the last collectInput
  int zoomKeys_ = 0;    // presses of + less those of - since then
  std::vector<std::string> dropped_;
};

}  // namespace tavuli::desktop
