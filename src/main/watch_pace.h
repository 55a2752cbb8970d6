// The pace of a script played in the window: `speed` game seconds for each wall second, drawn at
// most once for each 1/60 s of wall time however fast it runs, so fast-forward stays cheap.
// Desktop only; header-only because the desktop game is built from one source file.
#pragma once

#include <algorithm>
#include <cmath>

namespace tavuli {

class WatchPace {
 public:
  // Falling further behind than this (a slow machine, a stall) is forgiven: the play slows down
  // instead of racing to catch up.
  static constexpr double kLongestLag = 0.25;
  static constexpr double kDrawInterval = 1.0 / 60.0;

  explicit WatchPace(double speed) : speed_(std::max(speed, 1e-3)) {}

  // The play starts at game time `game`, wall time `wall`.
  void start(double game, double wall) {
    game0_ = game;
    wall0_ = wall;
    nextDraw_ = kDrawInterval;
  }

  struct Step {
    bool draw = false;  // this frame is drawn
    double wait = 0.0;  // wall seconds to wait before drawing, so that it shows at its time
  };

  // After a frame has brought game time to `game`, at wall time `wall`. Which frames are drawn
  // depends on game time only, so a run with fixed frames draws the same ones on any machine.
  Step after(double game, double wall) {
    double due = wall0_ + (game - game0_) / speed_;
    if (wall - due > kLongestLag) {
      wall0_ += wall - due;
      due = wall;
    }
    Step s;
    // Drawn frames keep to a grid of 1/60 s of wall time, whatever the speed.
    const double shown = (game - game0_) / speed_;
    if (shown >= nextDraw_ - 1e-9) {
      s.draw = true;
      s.wait = std::max(0.0, due - wall);
      nextDraw_ = (std::floor(shown / kDrawInterval + 1e-6) + 1.0) * kDrawInterval;
    }
    return s;
  }

 private:
  double speed_;
  double game0_ = 0.0, wall0_ = 0.0;
  double nextDraw_ = kDrawInterval;
};

}  // namespace tavuli
