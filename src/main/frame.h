// The frame as every front end with a screen plays it (the desktop window and the browser page):
// the devices' input into the engine, the game's frame, then the picture with what the front end
// lays over it (the stick, a passing notice). Each front end only keeps its own loop: GLFW's
// on the desktop, the browser's animation frames on the web.
#pragma once

#include <algorithm>
#include <string>

#include <glm/vec2.hpp>

#include "backends/gles/presenter.h"
#include "backends/portable/screen_services.h"
#include "start/game.h"
#include "start/move_hint.h"
#include "start/player_control.h"

namespace tavuli {

// Frame lengths beyond this (a stall, a debugger, a page in the background) are cut so the world
// never jumps far.
inline constexpr double kLongestFrame = 0.1;
// How long a notice fades out at its end, in seconds.
inline constexpr double kNoticeFade = 0.5;

// The time since the last frame as the game takes it.
inline double frameLength(double wallSeconds) {
  return std::clamp(wallSeconds, 0.0, kLongestFrame);
}

// What the front end itself shows over the game, unless a notice of the services is up.
struct Banner {
  std::string text;
  double until = 0.0;  // game time it ends
};

// The presenter and the services, drawn from wherever the game is advanced. The game's engine is
// looked up at each use: a new game brings a new one.
class Screen {
 public:
  // Queues the glyphs of every text the game is sure to show (knownText), to be rasterised in
  // spare frames before they are first needed.
  Screen(desktop::Presenter& presenter, ScreenServices& services, Game& game);

  // After every frame, drawn or not.
  void afterFrame() { services_.setNoticeClock(game_.engine().clock.now()); }

  // Draws the world as it stands into a framebuffer of `size` pixels, `dt` game seconds after the
  // last picture; false when there is nothing to draw into (a minimised window).
  bool draw(double dt, glm::ivec2 size, const draw::StickView& stick);

  // The first GL error met while drawing ("" when none; only looked for when `checkErrors`).
  const std::string& glError() const { return glError_; }
  // Asking GL for its errors is a round trip to the GPU; the web front end does not ask every
  // frame.
  bool checkErrors = true;
  // Window pixels to a CSS pixel (a browser on a dense screen): the interface keeps its text
  // readable in CSS pixels.
  float pixelRatio = 1.0f;
  Banner banner;
  // The first start's word on how to move (the front end begins it with its device), shown
  // when neither a notice nor the banner is up.
  MoveHint moveHint;
  // Between the player's devices and the game (the menu key, the unit held while the menu is
  // open, a stick held through a change of control, a tap on a tile).
  PlayerControl control;

 private:
  desktop::Presenter& presenter_;
  ScreenServices& services_;
  Game& game_;
  std::string glError_;
};

// Every text the game is sure to show sooner or later: the scene's interface texts, labels and
// sprite glyphs as built, then the text and map tables' letters.
std::string knownText(const Engine& engine);

// One frame of play: `window` (DesktopWindow, WebCanvas) collects its input against the picture
// last drawn, the game advances by `dt`, and the picture is drawn. With `steer` false the input is
// collected and dropped (the click that ended a played script is not also a press in the game).
// False when nothing could be drawn.
template <class Window>
bool playFrame(Game& game, Window& window, desktop::Presenter& presenter, Screen& screen, double dt,
               bool steer = true) {
  if (steer) {
    window.collectInput(presenter.lists(), game.engine().input);
    screen.moveHint.watch(game);
    screen.control.apply(game);
  } else {
    Input ignored;
    window.collectInput(presenter.lists(), ignored);
  }
  game.frame(dt);
  screen.afterFrame();
  return screen.draw(dt, window.framebufferSize(), window.stickView());
}

}  // namespace tavuli
