#include "engine/animator.h"

namespace tavuli {

void Animator::setAction(std::string_view name) {
  auto at = std::lower_bound(actionTriggers_.begin(), actionTriggers_.end(), name);
  if (at == actionTriggers_.end() || *at != name) actionTriggers_.insert(at, std::string(name));
}

void Animator::resetAction(std::string_view name) {
  auto at = std::find(actionTriggers_.begin(), actionTriggers_.end(), name);
  if (at != actionTriggers_.end()) actionTriggers_.erase(at);
}

void Animator::update(double dt) {
  stateTime_ += dt;
  if (!locomotionBit(state_)) {
    auto it = stateLengths.find(state_);
    const double length = it == stateLengths.end() ? 0.0 : it->second;
    if (length <= 0 || stateTime_ < length) return;  // holds, or still playing
    state_ = "Idle";
    stateTime_ = 0;
  }
  if (actionTriggers_.empty() && !locomotionTriggers_) return;  // nothing starts, nothing follows
  // An action whose trigger is set starts now; its trigger is used up. They are sorted by name,
  // so the first set trigger that names an action is the first such action.
  for (auto t = actionTriggers_.begin(); t != actionTriggers_.end(); ++t) {
    if (!stateLengths.count(*t)) continue;
    state_ = *t;
    stateTime_ = 0;
    actionTriggers_.erase(t);
    return;
  }
  const uint8_t set = locomotionTriggers_;
  const uint8_t next = set & kRun ? kRun : set & kWalk ? kWalk : set & kIdle ? kIdle : 0;
  if (next && next != locomotionBit(state_)) {
    state_ = next == kRun ? "Run" : next == kWalk ? "Walk" : "Idle";
    stateTime_ = 0;
  }
}

}  // namespace tavuli
