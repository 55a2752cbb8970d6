// Key presses as the window system reports them, kept until the next frame reads them. Polling a
// key's state once a frame misses a tap that begins and ends between two frames; here a key
// counts as held in a frame when it is down as the frame reads it or went down since the last
// one, and each press is counted, so no tap is lost at any frame rate.
#pragma once

#include <array>
#include <cstdint>

namespace tavuli::desktop {

class KeyQueue {
 public:
  // Key codes beyond this (and negative ones: keys the window system cannot name) are ignored.
  static constexpr int kKeys = 512;

  // From the window system's key callback.
  void press(int key) {
    if (!valid(key)) return;
    down_[key] = true;
    if (presses_[key] < UINT8_MAX) ++presses_[key];
  }
  void release(int key) {
    if (valid(key)) down_[key] = false;
  }

  // In the frame being read: whether the key was held at some moment, and how often it went down.
  bool held(int key) const { return valid(key) && (down_[key] || presses_[key] > 0); }
  int presses(int key) const { return valid(key) ? presses_[key] : 0; }

  // The frame has read its keys: presses start again from none.
  void endFrame() { presses_.fill(0); }

 private:
  static bool valid(int key) { return key >= 0 && key < kKeys; }
  std::array<bool, kKeys> down_{};
  std::array<uint8_t, kKeys> presses_{};
};

}  // namespace tavuli::desktop
