#include "backends/web/web_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emscripten/html5.h>

#include "engine/ground_pick.h"

namespace tavuli::web {
namespace {

using draw::SceneGatherer;

WebCanvas* self(void* user) {
  return static_cast<WebCanvas*>(user);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebCanvas::PointerKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebCanvas::PointerKind::Press
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebCanvas::PointerKind::Move
                                : type == EMSCRIPTEN_EVENT_TOUCHEND
                                    ? WebCanvas::PointerKind::Release
                                    : WebCanvas::PointerKind::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged)
      self(user)->pointer(kind, t.identifier, glm::vec2(float(t.targetX), float(t.targetY)));
  }
  return EM_TRUE;  // the page never scrolls, zooms or makes mouse clicks of a touch
}

// The mouse is one more pointer, with an identifier no finger has.
constexpr long kMouse = -1;

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  const glm::vec2 at(float(e->targetX), float(e->targetY));
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      self(user)->pointer(WebCanvas::PointerKind::Press, kMouse, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0) return EM_FALSE;
      self(user)->pointer(WebCanvas::PointerKind::Release, kMouse, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      self(user)->pointer(WebCanvas::PointerKind::Move, kMouse, at);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      self(user)->pointer(WebCanvas::PointerKind::Cancel, kMouse, at);
      return EM_FALSE;
  }
  return EM_FALSE;
}

bool gameKey(const char* code) {
  static const char* const kKeys[] = {"KeyW",      "KeyA",      "KeyS",      "KeyD",
                                      "ArrowUp",   "ArrowDown", "ArrowLeft", "ArrowRight",
                                      "ShiftLeft", "ShiftRight"};
  for (const char* k : kKeys)
    if (std::strcmp(code, k) == 0) return true;
  return false;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  // Esc opens and closes the menu. In fullscreen the browser keeps Esc to leave it, and the page
  // never hears that press.
  if (std::strcmp(e->code, "Escape") == 0) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) self(user)->menuKey();
    return EM_TRUE;
  }
  // Enter closes a notice the player has read; the page keeps it for nothing else.
  if (std::strcmp(e->code, "Enter") == 0 || std::strcmp(e->code, "NumpadEnter") == 0) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) self(user)->confirmKey();
    return EM_FALSE;
  }
  if (!gameKey(e->code)) return EM_FALSE;  // the browser's own keys keep working
  self(user)->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return std::strncmp(e->code, "Arrow", 5) == 0;  // arrows would scroll the page
}

// A wheel's notch as browsers report it: about 100 pixels, or 3 lines, or a page.
constexpr double kPixelsPerNotch = 100.0, kLinesPerNotch = 3.0;

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
  const double notches = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / kPixelsPerNotch
                         : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / kLinesPerNotch
                                                          : e->deltaY;
  // deltaY is positive towards the player: zooming out.
  self(user)->wheel(float(-notches));
  return EM_TRUE;  // nor does the page itself zoom (Ctrl and the wheel)
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
  self(user)->releaseAll();
  return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void* user) {
  self(user)->setLost(true);
  return EM_TRUE;  // preventDefault: asks the browser to give the context back later
}

EM_BOOL onContextRestored(int, const void*, void* user) {
  self(user)->setLost(false);
  return EM_TRUE;
}

}  // namespace

WebCanvas::~WebCanvas() {
  if (selector_.empty()) return;
  emscripten_html5_remove_all_event_listeners();
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::open(const std::string& selector, std::string* error) {
  selector_ = selector;
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  a.antialias = EM_TRUE;
  a.preserveDrawingBuffer = EM_FALSE;
  // WebGL 2 itself has all the renderer uses; switching on each extension is a round trip to
  // the GPU process, a hundred milliseconds of the start together.
  a.enableExtensionsByDefault = EM_FALSE;
  const char* c = selector_.c_str();
  context_ = emscripten_webgl_create_context(c, &a);
  if (context_ <= 0) {
    if (error) *error = "this browser cannot draw WebGL 2";
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  fitToPage();

  emscripten_set_touchstart_callback(c, this, EM_FALSE, &onTouch);
  emscripten_set_touchmove_callback(c, this, EM_FALSE, &onTouch);
  emscripten_set_touchend_callback(c, this, EM_FALSE, &onTouch);
  emscripten_set_touchcancel_callback(c, this, EM_FALSE, &onTouch);
  emscripten_set_mousedown_callback(c, this, EM_FALSE, &onMouse);
  emscripten_set_mouseup_callback(c, this, EM_FALSE, &onMouse);
  emscripten_set_mousemove_callback(c, this, EM_FALSE, &onMouse);
  emscripten_set_mouseleave_callback(c, this, EM_FALSE, &onMouse);
  emscripten_set_wheel_callback(c, this, EM_FALSE, &onWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &onBlur);
  emscripten_set_webglcontextlost_callback(c, this, EM_FALSE, &onContextLost);
  emscripten_set_webglcontextrestored_callback(c, this, EM_FALSE, &onContextRestored);
  return true;
}

void WebCanvas::fitToPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double ratio = std::min(2.0, std::max(0.5, emscripten_get_device_pixel_ratio()));
  const glm::ivec2 want(int(std::lround(w * ratio)), int(std::lround(h * ratio)));
  if (want != size_) {
    size_ = want;
    // Each change of size makes the drawing buffer anew (tens of milliseconds with a software
    // GPU): the page sizes the canvas before it makes the context, and that size is kept.
    glm::ivec2 now(0);
    emscripten_get_canvas_element_size(selector_.c_str(), &now.x, &now.y);
    if (now != size_) emscripten_set_canvas_element_size(selector_.c_str(), size_.x, size_.y);
  }
  css_ = glm::vec2(float(w), float(h));
  cssPerPixel_ = size_.x > 0 ? float(w) / float(size_.x) : 1.0f;
}

bool WebCanvas::takeRestored() {
  const bool r = restored_;
  restored_ = false;
  return r;
}

void WebCanvas::setLost(bool lost) {
  if (lost_ && !lost) restored_ = true;
  lost_ = lost;
  if (lost) releaseAll();
}

void WebCanvas::pointer(PointerKind kind, long id, glm::vec2 cssAt) {
  const float k = cssPerPixel_ > 0 ? 1.0f / cssPerPixel_ : 1.0f;
  const glm::vec2 at(cssAt.x * k, float(size_.y) - cssAt.y * k);
  // A run of moves of one pointer collapses into its last place.
  if (kind == PointerKind::Move && !events_.empty() && events_.back().kind == PointerKind::Move &&
      events_.back().id == id) {
    events_.back().at = at;
    return;
  }
  events_.push_back({kind, id, at, emscripten_get_now() / 1000.0});
}

void WebCanvas::wheel(float notchesIn) {
  wheelZoom_ *= draw::wheelZoom(notchesIn);
}

void WebCanvas::key(const char* code, bool down) {
  down_[code] = down;
  auto is = [&](const char* k) {
    auto it = down_.find(k);
    return it != down_.end() && it->second;
  };
  keys_.up = is("KeyW") || is("ArrowUp");
  keys_.down = is("KeyS") || is("ArrowDown");
  keys_.left = is("KeyA") || is("ArrowLeft");
  keys_.right = is("KeyD") || is("ArrowRight");
  keys_.walk = is("ShiftLeft") || is("ShiftRight");
}

void WebCanvas::releaseAll() {
  down_.clear();
  keys_ = {};
  const double now = emscripten_get_now() / 1000.0;
  for (const auto& [id, h] : held_)
    events_.push_back({PointerKind::Cancel, id, glm::vec2(0.0f), now});
}

draw::StickView WebCanvas::stickView() const {
  return draw::viewOf(stick_);
}

void WebCanvas::collectInput(const draw::DrawLists& last, Input& input) {
  draw::placeStick(stick_, glm::vec2(size_));
  const float pixelsPerCss = cssPerPixel_ > 0 ? 1.0f / cssPerPixel_ : 1.0f;
  for (const PointerEvent& e : events_) {
    switch (e.kind) {
      case PointerKind::Press: {
        Held h;
        bool onUi = false;
        if (ObjectRef hit = SceneGatherer::hitTest(last, e.at, &onUi))
          h.button = hit;
        else if (!onUi && !stick_.held())
          h.stick = stick_.press(e.at);
        if (!h.button && !onUi && !h.stick) {
          h.world = true;
          gestures_.press(e.id, e.at, e.time, pixelsPerCss);
        }
        held_[e.id] = h;
        break;
      }
      case PointerKind::Move: {
        auto it = held_.find(e.id);
        if (it != held_.end() && it->second.stick) stick_.drag(e.at);
        if (it != held_.end() && it->second.world) gestures_.move(e.id, e.at);
        break;
      }
      case PointerKind::Release:
      case PointerKind::Cancel: {
        auto it = held_.find(e.id);
        if (it == held_.end()) break;
        // A press counts when it ends on the button it began on.
        if (e.kind == PointerKind::Release && it->second.button) {
          bool onUi = false;
          if (SceneGatherer::hitTest(last, e.at, &onUi) == it->second.button)
            if (GameObject* o = it->second.button.get()) input.pressed.push_back(o->name);
        }
        if (it->second.world) {
          if (e.kind == PointerKind::Cancel)
            gestures_.cancel(e.id);
          else if (gestures_.release(e.id, e.at, e.time) && last.camera.found)
            if (auto ground =
                    groundUnder(last.camera.view, last.camera.projection, last.viewport, e.at))
              input.walkTo = ground;
        }
        if (it->second.stick) stick_.release();
        held_.erase(it);
        break;
      }
    }
  }
  events_.clear();

  input.zoom = gestures_.takeZoom() * wheelZoom_;
  wheelZoom_ = 1.0f;
  zoomed_ *= input.zoom;

  glm::vec2 pad(0.0f);
  bool start = false;
  // The standard mapping's start button.
  constexpr int kStartButton = 9;
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int n = emscripten_get_num_gamepads();
    for (int i = 0; i < n && pad == glm::vec2(0.0f); ++i) {
      EmscriptenGamepadEvent g;
      if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected)
        continue;
      if (std::strcmp(g.mapping, "standard") != 0 || g.numAxes < 2) continue;
      pad = draw::gamepadAxes(float(g.axis[0]), float(g.axis[1]));
      start = start || (g.numButtons > kStartButton && g.digitalButton[kStartButton]);
    }
  }
  input.joystick = draw::combine(stick_, draw::keyAxes(keys_), pad);
  // The menu key counts once per press, as on the desktop.
  if (menuKey_ || (start && !startDown_)) input.menuToggle = true;
  menuKey_ = false;
  input.confirm = input.confirm || confirmKey_;
  confirmKey_ = false;
  startDown_ = start;
}

}  // namespace tavuli::web
