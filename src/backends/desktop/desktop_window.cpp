#include "backends/desktop/desktop_window.h"

#define GLFW_INCLUDE_NONE
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include "engine/ground_pick.h"

namespace tavuli::desktop {

using namespace draw;
namespace {

std::string glfwProblem() {
  const char* text = nullptr;
  glfwGetError(&text);
  return text ? text : "unknown reason";
}

// The mouse as the one pointer the world's gestures know.
constexpr long kPointer = 0;
// The camera's distance times this for a notch of the wheel down (towards the player) and for a
// press of - (a key held repeats as the system repeats it); up and + divide by it.
constexpr float kWheelZoomStep = 1.1f;
constexpr float kKeyZoomStep = 1.08f;

}  // namespace

bool isSoftwareRenderer(const std::string& renderer) {
  std::string r;
  for (char c : renderer) r += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

DesktopWindow::~DesktopWindow() {
  if (window_) glfwDestroyWindow(window_);
  if (glfwReady_) glfwTerminate();
}

bool DesktopWindow::open(const WindowOptions& o, std::string* error) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    if (error)
      *error =
          "no display: DISPLAY and WAYLAND_DISPLAY are not set (run tavuli on a desktop, "
          "under xvfb-run, or use tavuli-headless)";
    return false;
  }
  if (!glfwInit()) {
    if (error) *error = "cannot open the display: " + glfwProblem();
    return false;
  }
  glfwReady_ = true;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_SAMPLES, std::max(0, o.samples));
  glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  GLFWmonitor* monitor = nullptr;
  int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
  if (o.fullscreen) {
    monitor = glfwGetPrimaryMonitor();
    if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
      w = mode->width;
      h = mode->height;
    }
  }
  // Makes the window and its context current; false with `error` set.
  auto create = [&] {
    window_ = glfwCreateWindow(w, h, o.title.c_str(), monitor, nullptr);
    if (!window_) {
      if (error) *error = "cannot create an OpenGL ES 3.0 window: " + glfwProblem();
      return false;
    }
    glfwMakeContextCurrent(window_);
    return true;
  };
  if (!create()) {
    // multisampling is a nicety; try once more without it
    glfwWindowHint(GLFW_SAMPLES, 0);
    if (!create()) return false;
  }
  if (o.samples > 0) {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    if (renderer && isSoftwareRenderer(reinterpret_cast<const char*>(renderer))) {
      glfwDestroyWindow(window_);
      glfwWindowHint(GLFW_SAMPLES, 0);
      if (!create()) return false;
    }
  }
  vsync_ = o.vsync;
  glfwSwapInterval(o.vsync ? 1 : 0);
  GLFWmonitor* primary = glfwGetPrimaryMonitor();
  if (const GLFWvidmode* mode = primary ? glfwGetVideoMode(primary) : nullptr)
    if (mode->refreshRate > 0) refreshInterval_ = 1.0 / mode->refreshRate;
  windowedSize_ = {o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720};
  lastSwap_ = glfwGetTime();
  glfwSetWindowUserPointer(window_, this);
  glfwSetMouseButtonCallback(window_, &DesktopWindow::onMouseButton);
  glfwSetCursorPosCallback(window_, &DesktopWindow::onCursor);
  glfwSetKeyCallback(window_, &DesktopWindow::onKey);
  glfwSetWindowSizeCallback(window_, &DesktopWindow::onSize);
  limitSize(w, h);
  glfwSetScrollCallback(window_, &DesktopWindow::onScroll);
  glfwSetCharCallback(window_, &DesktopWindow::onChar);
  glfwSetDropCallback(window_, &DesktopWindow::onDrop);
  return true;
}

// The window system's limits are one minimum for each side, so they follow the window's shape:
// a sideways window keeps to the sideways minimum, an upright one to the upright one. To turn
// one, make it taller (or wider) than it is wide (or tall) first.
void DesktopWindow::onSize(GLFWwindow* w, int width, int height) {
  if (auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w)))
    self->limitSize(width, height);
}
void DesktopWindow::limitSize(int width, int height) {
  if (!window_) return;
  if (width >= height)
    glfwSetWindowSizeLimits(window_, kMinWindowWidth, kMinWindowHeight, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
  else
    glfwSetWindowSizeLimits(window_, kMinUprightWidth, kMinUprightHeight, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
}

bool DesktopWindow::shouldClose() const {
  return !window_ || glfwWindowShouldClose(window_);
}
void DesktopWindow::requestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}
void DesktopWindow::poll() {
  glfwPollEvents();
}
double DesktopWindow::time() const {
  return glfwGetTime();
}
void DesktopWindow::waitEvents(double seconds) {
  glfwWaitEventsTimeout(seconds);
}

void DesktopWindow::watchTakeOver(bool on) {
  watchedKey_ = false;
  watching_ = on;
  if (!window_) return;
  glfwSetInputMode(window_, GLFW_STICKY_MOUSE_BUTTONS, on ? GLFW_TRUE : GLFW_FALSE);
}
void DesktopWindow::onKey(GLFWwindow* w, int key, int, int action, int mods) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (self) self->keyEvent(key, action, mods);
}
void DesktopWindow::keyEvent(int key, int action, int mods) {
  if (action == GLFW_PRESS) {
    keys_.press(key);
    // F11 and Alt+Enter are the desktop's usual ways in and out of fullscreen.
    if (key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT)))
      fullscreenToggles_++;
  } else if (action == GLFW_RELEASE) {
    keys_.release(key);
  }
  const bool modifier = key == GLFW_KEY_LEFT_SHIFT || key == GLFW_KEY_RIGHT_SHIFT ||
                        key == GLFW_KEY_LEFT_CONTROL || key == GLFW_KEY_RIGHT_CONTROL ||
                        key == GLFW_KEY_LEFT_ALT || key == GLFW_KEY_RIGHT_ALT ||
                        key == GLFW_KEY_LEFT_SUPER || key == GLFW_KEY_RIGHT_SUPER;
  if (watching_ && action == GLFW_PRESS && !modifier) watchedKey_ = true;
}
bool DesktopWindow::takeOverKeyOrClick() const {
  return watchedKey_ || anyMouseButtonDown();
}
bool DesktopWindow::anyMouseButtonDown() const {
  if (!window_) return false;
  for (int b : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT, GLFW_MOUSE_BUTTON_MIDDLE})
    if (glfwGetMouseButton(window_, b) == GLFW_PRESS) return true;
  return false;
}
void DesktopWindow::swap() {
  if (!window_) return;
  glfwSwapBuffers(window_);
  double now = glfwGetTime();
  // Frames are paced by the time since the last one, not by whether the swap waited: a software
  // renderer's swap takes a few milliseconds without waiting for the display, and a still window
  // would otherwise draw as fast as it can. A swap that did wait for the display comes close to a
  // whole refresh interval after the last one and is left alone, so vsync keeps its rate.
  constexpr double kPacedShare = 0.9;  // below this share of the interval, the frame came early
  if (vsync_ && now - lastSwap_ < refreshInterval_ * kPacedShare) {
    const double until = lastSwap_ + refreshInterval_;
    for (double left = until - now; left > 0; left = until - now) {
      glfwWaitEventsTimeout(left);
      now = glfwGetTime();
    }
  }
  lastSwap_ = now;
}

void DesktopWindow::setFullscreen(bool on) {
  if (!window_ || on == fullscreen()) return;
  if (on) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window_, &windowedPos_.x, &windowedPos_.y);
    glfwGetWindowSize(window_, &windowedSize_.x, &windowedSize_.y);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedPos_.x, windowedPos_.y, windowedSize_.x,
                         windowedSize_.y, GLFW_DONT_CARE);
  }
  glfwSwapInterval(vsync_ ? 1 : 0);
}

bool DesktopWindow::fullscreen() const {
  return window_ && glfwGetWindowMonitor(window_) != nullptr;
}

glm::ivec2 DesktopWindow::framebufferSize() const {
  int w = 0, h = 0;
  if (window_) glfwGetFramebufferSize(window_, &w, &h);
  return {w, h};
}

void DesktopWindow::setClipboard(const std::string& text) {
  if (window_) glfwSetClipboardString(window_, text.c_str());
}

float DesktopWindow::pixelsPerScreen() const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  return ww > 0 ? float(framebufferSize().x) / float(ww) : 1.0f;
}

glm::vec2 DesktopWindow::toPixels(double x, double y) const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  glm::vec2 fb = framebufferSize();
  float sx = ww > 0 ? fb.x / float(ww) : 1.0f, sy = wh > 0 ? fb.y / float(wh) : 1.0f;
  return {float(x) * sx, fb.y - float(y) * sy};
}

void DesktopWindow::onMouseButton(GLFWwindow* w, int button, int action, int) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  self->events_.push_back({action == GLFW_PRESS ? PointerEvent::Press : PointerEvent::Release,
                           self->toPixels(x, y), glfwGetTime()});
}

void DesktopWindow::onCursor(GLFWwindow* w, double x, double y) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (!self || !self->pointerDown_) return;
  // only drags matter; collapse a run of moves into the last one
  if (!self->events_.empty() && self->events_.back().kind == PointerEvent::Move)
    self->events_.back().at = self->toPixels(x, y);
  else
    self->events_.push_back({PointerEvent::Move, self->toPixels(x, y), glfwGetTime()});
}

void DesktopWindow::onScroll(GLFWwindow* w, double, double y) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (self && std::isfinite(y)) self->wheel_ += y;
}

// Characters, not keys: + and - sit on different keys from one keyboard layout to the next, and
// the number pad's give the same characters.
void DesktopWindow::onChar(GLFWwindow* w, unsigned int codepoint) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  if (codepoint == '+' || codepoint == '=') ++self->zoomKeys_;
  if (codepoint == '-') --self->zoomKeys_;
}

void DesktopWindow::onDrop(GLFWwindow* w, int count, const char** paths) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (self) self->dropEvent(count, paths);
}

StickView DesktopWindow::stickView() const {
  return viewOf(stick_);
}

void DesktopWindow::collectInput(const DrawLists& last, Input& input) {
  placeStick(stick_, framebufferSize());

  for (const PointerEvent& e : events_) {
    switch (e.kind) {
      case PointerEvent::Press: {
        pointerDown_ = true;
        bool onUi = false;
        ObjectRef hit = SceneGatherer::hitTest(last, e.at, &onUi);
        if (hit) {
          pressedButton_ = hit;
        } else if (!onUi && !stick_.press(e.at)) {
          gestures_.press(kPointer, e.at, e.time, pixelsPerScreen());
        }
        break;
      }
      case PointerEvent::Move:
        stick_.drag(e.at);
        gestures_.move(kPointer, e.at);
        break;
      case PointerEvent::Release: {
        pointerDown_ = false;
        if (gestures_.release(kPointer, e.at, e.time) && last.camera.found)
          if (auto ground =
                  groundUnder(last.camera.view, last.camera.projection, last.viewport, e.at))
            input.walkTo = ground;
        if (pressedButton_) {
          // a click counts when it ends on the button it began on
          bool onUi = false;
          if (SceneGatherer::hitTest(last, e.at, &onUi) == pressedButton_)
            if (GameObject* o = pressedButton_.get()) input.pressed.push_back(o->name);
          pressedButton_.reset();
        }
        stick_.release();
        break;
      }
    }
  }
  events_.clear();

  // The wheel up (away from the player) or + brings the camera nearer.
  if (wheel_ != 0.0 || zoomKeys_ != 0)
    input.zoom *=
        std::pow(kWheelZoomStep, -float(wheel_)) * std::pow(kKeyZoomStep, -float(zoomKeys_));
  wheel_ = 0.0;
  zoomKeys_ = 0;

  // Keys from the callback's queue, so a tap between two frames still moves the unit a frame.
  KeyState k;
  auto down = [&](int key) { return keys_.held(key); };
  k.up = down(GLFW_KEY_W) || down(GLFW_KEY_UP);
  k.down = down(GLFW_KEY_S) || down(GLFW_KEY_DOWN);
  k.left = down(GLFW_KEY_A) || down(GLFW_KEY_LEFT);
  k.right = down(GLFW_KEY_D) || down(GLFW_KEY_RIGHT);
  k.walk = down(GLFW_KEY_LEFT_SHIFT) || down(GLFW_KEY_RIGHT_SHIFT);

  glm::vec2 pad(0.0f);
  bool start = false;
  for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j) {
    GLFWgamepadstate state;
    if (!glfwJoystickIsGamepad(j) || !glfwGetGamepadState(j, &state)) continue;
    if (pad == glm::vec2(0.0f))
      pad = gamepadAxes(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    start = start || state.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
  }
  input.joystick = combine(stick_, keyAxes(k), pad);

  // The menu key counts once per press, not for as long as it is held: two presses in one
  // frame open and close it again.
  if (keys_.presses(GLFW_KEY_ESCAPE) % 2 == 1) input.menuToggle = !input.menuToggle;
  if (keys_.presses(GLFW_KEY_ENTER) + keys_.presses(GLFW_KEY_KP_ENTER) > 0) input.confirm = true;
  if (start && !startDown_) input.menuToggle = !input.menuToggle;
  startDown_ = start;
  keys_.endFrame();
  for (; fullscreenToggles_ > 0; --fullscreenToggles_) setFullscreen(!fullscreen());
}

}  // namespace tavuli::desktop
