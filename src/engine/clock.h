// Game time: a frame clock driven by the front end and a fixed physics step with an accumulator.
// Nothing in the core reads the wall clock; the front end passes each frame's length in.
#pragma once

#include <functional>
#include <vector>

namespace tavuli {

// 0.02 s: the physics rate the game's movement constants were tuned at (50 steps a second).
inline constexpr double kPhysicsStep = 0.02;

class Clock {
 public:
  double now() const { return now_; }              // game seconds since start
  double frameTime() const { return frameTime_; }  // length of the current frame
  double physicsStep() const { return kPhysicsStep; }
  // Interpolation fraction between the last two physics steps, for rendering.
  double alpha() const { return accumulator_ / kPhysicsStep; }
  long long physicsSteps() const { return steps_; }

  // Runs `fn` once `seconds` of game time from now (at the first frame at or after that time).
  void after(double seconds, std::function<void()> fn);
  // Runs `fn` once per frame until it returns false (the share routine waits a frame at a time).
  void everyFrame(std::function<bool()> fn);

  // Engine internals: advance the frame; returns how many physics steps are due.
  int beginFrame(double dt);
  void stepTaken() { ++steps_; }
  // Fires due delayed actions and per-frame routines (in the order they were registered).
  void runDue();

  size_t pendingActions() const { return delayed_.size() + routines_.size(); }

 private:
  struct Delayed {
    double at;
    std::function<void()> fn;
  };
  double now_ = 0.0;
  double frameTime_ = 0.0;
  double accumulator_ = 0.0;
  long long steps_ = 0;
  std::vector<Delayed> delayed_;
  std::vector<std::function<bool()>> routines_;
};

}  // namespace tavuli
