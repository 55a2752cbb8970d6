// Sound: sources play clips once (overlapping); looping objects sound while active in the
// hierarchy. The back end (OpenAL, null, recording) is behind AudioBackend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A one-shot clip at a volume 0..1; clips overlap.
  virtual void playOnce(const ClipPtr& clip, float volume) = 0;
  // A loop identified by `id` sounds while `playing` is true; called every frame for each loop.
  virtual void setLoop(uint64_t id, const ClipPtr& clip, float volume, bool playing) = 0;
  virtual bool hasDevice() const = 0;
  // False for a back end that drops every loop call: the engine then spares itself the
  // per-frame walk over the looping objects.
  virtual bool hearsLoops() const { return true; }
  // The player's volume over every sound, 0..1 (0 is silent).
  virtual void setMasterVolume(float volume) { master_ = volume; }
  float masterVolume() const { return master_; }

 protected:
  float master_ = 1.0f;
};

// A sound source on a scene object.
class AudioSource : public ComponentOf<AudioSource> {
 public:
  float volume = 1.0f;
  ClipPtr clip;  // default clip for Play()
  void PlayOneShot(const ClipPtr& c, float volumeScale = 1.0f);
  void Play() { PlayOneShot(clip); }  // through the engine's audio back end
};

// Sounds its clip in a loop while its object is active in the hierarchy.
class LoopingSound : public ComponentOf<LoopingSound> {
 public:
  LoopingSound() { engineList_ = EngineList::Loop; }
  ClipPtr clip;
  float volume = 1.0f;
};

}  // namespace tavuli
