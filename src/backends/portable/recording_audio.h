// A sound back end that plays nothing and writes down what would have been heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace tavuli {

// Remembers what would have been heard, for tests and the headless event lines.
class RecordingAudio : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    float volume;
  };
  std::vector<Play> plays;
  std::vector<std::string> loopsPlaying;  // clip names of loops sounding after the last frame
  void playOnce(const ClipPtr& clip, float volume) override;
  void setLoop(uint64_t id, const ClipPtr& clip, float volume, bool playing) override;
  bool hasDevice() const override { return true; }

 private:
  struct Loop {
    uint64_t id;
    std::string clip;
    bool playing;
  };
  std::vector<Loop> loops_;
};

}  // namespace tavuli
