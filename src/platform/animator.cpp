#include "platform/animator.h"

namespace tavuli {

namespace {
bool isLocomotion(const std::string& s) { return s == "Idle" || s == "Walk" || s == "Run"; }
}  // namespace

void Animator::update(double dt) {
  stateTime_ += dt;
  if (!isLocomotion(state_)) {
    auto it = stateLengths.find(state_);
    const double length = it == stateLengths.end() ? 0.0 : it->second;
    if (length <= 0 || stateTime_ < length) return;  // holds, or still playing
    state_ = "Idle";
    stateTime_ = 0;
  }
  // An action whose trigger is set starts now; its trigger is used up.
  for (const auto& [name, length] : stateLengths) {
    (void)length;
    if (isLocomotion(name) || !triggers_.count(name)) continue;
    triggers_.erase(name);
    state_ = name;
    stateTime_ = 0;
    return;
  }
  const char* next = triggers_.count("Run") ? "Run" : triggers_.count("Walk") ? "Walk" : triggers_.count("Idle") ? "Idle" : nullptr;
  if (next && state_ != next) {
    state_ = next;
    stateTime_ = 0;
  }
}

}  // namespace tavuli
