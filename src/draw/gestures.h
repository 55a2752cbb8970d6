// What the pointers that land on the world (not on the stick, not on a button) mean, as plain
// logic shared by the front ends: a short press that stays in place is a tap (walk there), one
// that moves is a drag and means nothing, and two fingers on the world pinch to zoom.
#pragma once

#include <map>

#include <glm/vec2.hpp>

namespace tavuli::draw {

// A press that moves further than this from where it went down is a drag, not a tap (CSS
// pixels, so that a finger on a dense screen gets the same room as a mouse).
inline constexpr float kTapSlopCss = 10.0f;
// A press held longer than this is no tap either: the player was doing something else.
inline constexpr double kTapSeconds = 0.5;
// One notch of a mouse wheel turned away from the player zooms in by this (the camera's distance
// times it); towards the player, out by its inverse.
inline constexpr float kWheelZoomStep = 0.9f;

// The zoom of a wheel turned `notchesIn` notches away from the player (negative: towards).
float wheelZoom(float notchesIn);

class WorldGestures {
 public:
  // `pixelsPerCss`: window pixels per CSS pixel, for the tap's room. Positions are window pixels,
  // times seconds of any steady clock.
  void press(long id, glm::vec2 at, double time, float pixelsPerCss);
  void move(long id, glm::vec2 at);
  // True when this lift ends a tap.
  bool release(long id, glm::vec2 at, double time);
  // The pointer went away without a lift of its own (the page lost focus, the touch was taken).
  void cancel(long id);

  // The pinch since the last call, as the camera reads it: the fingers' distance before divided by
  // their distance now (spread apart: below 1, zooming in); 1 when there was none.
  float takeZoom();
  bool pinching() const { return pinch_; }
  // Whether `id` is a pointer on the world.
  bool holds(long id) const { return fingers_.count(id) != 0; }

 private:
  struct Finger {
    glm::vec2 from, at;
    double since = 0.0;
    bool tap = true;  // may still become a tap
  };
  float distance() const;
  void endPinch();

  std::map<long, Finger> fingers_;
  float slop_ = kTapSlopCss;  // in window pixels
  bool pinch_ = false;
  long pinchA_ = 0, pinchB_ = 0;
  float lastDistance_ = 0.0f;
  float zoom_ = 1.0f;
};

}  // namespace tavuli::draw
