#include "platform/animator.h"

namespace tavuli {

namespace {
bool isLocomotion(const std::string& s) {
  return s == "Idle" || s == "Walk" || s == "Run";
}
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
  if (triggers_.empty()) return;  // nothing starts, nothing follows
  // An action whose trigger is set starts now; its trigger is used up. Both are sorted by name,
  // so the first set trigger that names an action is the first such action.
  for (auto t = triggers_.begin(); t != triggers_.end(); ++t) {
    if (isLocomotion(*t) || !stateLengths.count(*t)) continue;
    state_ = *t;
    stateTime_ = 0;
    triggers_.erase(t);
    return;
  }
  const char* next = triggerSet("Run")    ? "Run"
                     : triggerSet("Walk") ? "Walk"
                     : triggerSet("Idle") ? "Idle"
                                          : nullptr;
  if (next && state_ != next) {
    state_ = next;
    stateTime_ = 0;
  }
}

}  // namespace tavuli
