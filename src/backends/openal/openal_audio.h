// Sound through OpenAL (OpenAL Soft here, WebAudio under emscripten later). Clips become
// buffers the first time they play; one-shots take a free voice from a fixed pool so they
// overlap; each loop keeps its own voice. With no device every call does nothing and
// hasDevice() says so (start-up tells the player once).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace tavuli::desktop {

class OpenALAudio : public AudioBackend {
 public:
  OpenALAudio();
  ~OpenALAudio() override;
  OpenALAudio(const OpenALAudio&) = delete;
  OpenALAudio& operator=(const OpenALAudio&) = delete;

  void playOnce(const ClipPtr& clip, float volume) override;
  void setLoop(uint64_t id, const ClipPtr& clip, float volume, bool playing) override;
  bool hasDevice() const override { return device_ != nullptr; }
  void setMasterVolume(float volume) override;
  // Voices sounding right now (tests, diagnostics).
  int voicesPlaying() const;

 private:
  unsigned bufferFor(const ClipPtr& clip);
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::vector<unsigned> voices_;  // one-shot pool
  size_t nextVoice_ = 0;
  struct Buffer {
    ClipPtr clip;  // kept alive while its buffer exists
    unsigned name = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  struct Loop {
    unsigned source = 0;
    const AudioClip* clip = nullptr;
    bool playing = false;
  };
  std::unordered_map<uint64_t, Loop> loops_;
};

}  // namespace tavuli::desktop
