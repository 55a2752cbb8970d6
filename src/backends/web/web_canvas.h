// The page's canvas with its WebGL 2 context, and the input it collects. The canvas fills the
// page at its CSS size times the device pixel ratio (at most 2) and follows resizes and rotation.
// Touches come from the browser's touch events, one pointer per finger: the finger that lands on
// the stick steers while other fingers press buttons; a tap on the world walks there and two
// fingers on the world pinch to zoom (draw/gestures.h). Mouse (a click walks, the wheel zooms),
// keys (Esc: the menu) and a gamepad with the standard mapping work as on the desktop. A lost
// context (phones drop those of background pages) is reported, and the front end rebuilds its GL
// objects when the browser gives it back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "draw/draw_lists.h"
#include "draw/gestures.h"
#include "draw/stick.h"
#include "engine/input.h"

namespace tavuli::web {

class WebCanvas {
 public:
  WebCanvas() = default;
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Creates the WebGL 2 context on the page's canvas and listens for input; false with a reason
  // when the browser has no WebGL 2.
  bool open(const std::string& selector, std::string* error);
  // Matches the canvas's pixels to its size on the page; call before each frame.
  void fitToPage();
  glm::ivec2 framebufferSize() const { return size_; }
  // CSS pixels per framebuffer pixel.
  float cssPerPixel() const { return cssPerPixel_; }

  // The context was lost and not yet given back: nothing can be drawn.
  bool contextLost() const { return lost_; }
  // True once after the browser gave a lost context back: GL objects must be made again.
  bool takeRestored();

  void collectInput(const draw::DrawLists& lastFrame, Input& input);
  draw::StickView stickView() const;
  const draw::VirtualStick& stick() const { return stick_; }
  // Forgets held keys and fingers (the page lost focus or was hidden).
  void releaseAll();

  // Browser events land here (called from the html5 callbacks).
  enum class PointerKind { Press, Move, Release, Cancel };
  void pointer(PointerKind kind, long id, glm::vec2 cssAt);
  void key(const char* code, bool down);
  // Esc went down (not a repeat of a held key).
  void menuKey() { menuKey_ = true; }
  void confirmKey() { confirmKey_ = true; }
  // The wheel turned `notchesIn` notches away from the player (negative: towards).
  void wheel(float notchesIn);
  void setLost(bool lost);

  // Every zoom factor handed to the game so far, multiplied together (1: none yet); what the
  // page's checks read to see a pinch or the wheel reach the game.
  float zoomedSoFar() const { return zoomed_; }

 private:
  struct PointerEvent {
    PointerKind kind;
    long id;
    glm::vec2 at;  // framebuffer pixels, origin bottom-left
    double time;   // seconds of the page's clock
  };
  // What a finger (or the mouse) is doing since it went down.
  struct Held {
    bool stick = false;
    ObjectRef button;
    bool world = false;  // landed on the world: a tap, a drag or half a pinch
  };
  std::string selector_;
  int context_ = 0;
  glm::ivec2 size_{0, 0};
  glm::vec2 css_{0.0f};
  float cssPerPixel_ = 1.0f;
  bool lost_ = false, restored_ = false;
  draw::VirtualStick stick_;
  std::vector<PointerEvent> events_;
  std::map<long, Held> held_;
  draw::KeyState keys_;
  std::map<std::string, bool> down_;
  draw::WorldGestures gestures_;
  bool menuKey_ = false, startDown_ = false, confirmKey_ = false;
  float wheelZoom_ = 1.0f;  // the wheel since the last frame
  float zoomed_ = 1.0f;
};

}  // namespace tavuli::web
