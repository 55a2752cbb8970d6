#include "draw/gestures.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace tavuli::draw {
namespace {

// Fingers closer than this (window pixels) give no steady ratio.
constexpr float kShortestPinch = 1.0f;

}  // namespace

float wheelZoom(float notchesIn) {
  return std::pow(kWheelZoomStep, notchesIn);
}

void WorldGestures::press(long id, glm::vec2 at, double time, float pixelsPerCss) {
  slop_ = kTapSlopCss * (pixelsPerCss > 0 ? pixelsPerCss : 1.0f);
  Finger f;
  f.from = f.at = at;
  f.since = time;
  fingers_.erase(id);
  // The second finger on the world starts a pinch; a third only rests on the glass.
  if (!pinch_ && fingers_.size() == 1) {
    auto& other = fingers_.begin()->second;
    other.tap = false;
    pinch_ = true;
    pinchA_ = fingers_.begin()->first;
    pinchB_ = id;
  }
  if (pinch_) f.tap = false;
  fingers_[id] = f;
  if (pinch_ && (id == pinchA_ || id == pinchB_)) lastDistance_ = distance();
}

void WorldGestures::move(long id, glm::vec2 at) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  Finger& f = it->second;
  f.at = at;
  if (f.tap && glm::length(at - f.from) > slop_) f.tap = false;
  if (pinch_ && (id == pinchA_ || id == pinchB_)) {
    const float d = distance();
    if (d >= kShortestPinch && lastDistance_ >= kShortestPinch) zoom_ *= lastDistance_ / d;
    if (d >= kShortestPinch) lastDistance_ = d;
  }
}

bool WorldGestures::release(long id, glm::vec2 at, double time) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return false;
  const Finger f = it->second;
  fingers_.erase(it);
  if (pinch_ && (id == pinchA_ || id == pinchB_)) endPinch();
  return f.tap && glm::length(at - f.from) <= slop_ && time - f.since <= kTapSeconds;
}

void WorldGestures::cancel(long id) {
  if (fingers_.erase(id) && pinch_ && (id == pinchA_ || id == pinchB_)) endPinch();
}

float WorldGestures::takeZoom() {
  const float z = zoom_;
  zoom_ = 1.0f;
  return z;
}

float WorldGestures::distance() const {
  auto a = fingers_.find(pinchA_), b = fingers_.find(pinchB_);
  if (a == fingers_.end() || b == fingers_.end()) return 0.0f;
  return glm::length(a->second.at - b->second.at);
}

void WorldGestures::endPinch() {
  // The finger left on the glass was part of the pinch: lifting it later is no tap.
  pinch_ = false;
  lastDistance_ = 0.0f;
}

}  // namespace tavuli::draw
