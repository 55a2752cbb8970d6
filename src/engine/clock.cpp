#include "engine/clock.h"

#include <cmath>
#include <utility>

namespace tavuli {

namespace {
// Sums of frame lengths drift by rounding; a step due within this much counts as due.
constexpr double kEpsilon = 1e-9;
// A long stall (debugger, suspended laptop) must not make the next frame run hundreds of steps.
constexpr int kMaxStepsPerFrame = 25;
}  // namespace

void Clock::after(double seconds, std::function<void()> fn) {
  if (!fn) return;
  delayed_.push_back({now_ + (seconds > 0 ? seconds : 0.0), std::move(fn)});
}

void Clock::everyFrame(std::function<bool()> fn) {
  if (fn) routines_.push_back(std::move(fn));
}

int Clock::beginFrame(double dt) {
  if (!(dt > 0)) dt = 0;  // also rejects NaN
  now_ += dt;
  frameTime_ = dt;
  accumulator_ += dt;
  int steps = 0;
  while (accumulator_ + kEpsilon >= kPhysicsStep && steps < kMaxStepsPerFrame) {
    accumulator_ -= kPhysicsStep;
    ++steps;
  }
  if (accumulator_ < 0) accumulator_ = 0;
  if (steps == kMaxStepsPerFrame && accumulator_ >= kPhysicsStep) accumulator_ = 0;
  return steps;
}

void Clock::runDue() {
  // Actions registered while these run wait for a later frame.
  if (!delayed_.empty()) {
    std::vector<Delayed> due;
    std::vector<Delayed> later;
    for (Delayed& d : delayed_) (d.at <= now_ + kEpsilon ? due : later).push_back(std::move(d));
    delayed_.swap(later);
    for (Delayed& d : due) d.fn();
    // delayed_ may have grown during the calls; nothing else to merge.
  }
  if (!routines_.empty()) {
    std::vector<std::function<bool()>> running;
    running.swap(routines_);
    std::vector<std::function<bool()>> keep;
    for (auto& r : running)
      if (r()) keep.push_back(std::move(r));
    // Routines added during the calls run from the next frame, after the ones kept.
    keep.insert(keep.end(), std::make_move_iterator(routines_.begin()),
                std::make_move_iterator(routines_.end()));
    routines_.swap(keep);
  }
}

}  // namespace tavuli
