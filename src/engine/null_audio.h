// The engine's sound when nothing plays: no device, every call dropped.
#pragma once

#include <cstdint>

#include "engine/audio.h"

namespace tavuli {

class NullAudio : public AudioBackend {
 public:
  void playOnce(const ClipPtr&, float) override {}
  void setLoop(uint64_t, const ClipPtr&, float, bool) override {}
  bool hasDevice() const override { return false; }
  bool hearsLoops() const override { return false; }
};

}  // namespace tavuli
