/*
 * Logs one-shot sounds in call order and rebuilds the list of sounding loops from a table keyed by
 * id.
 */
#include "backends/portable/recording_audio.h"

namespace tavuli {

void RecordingAudio::playOnce(const ClipPtr& clip, float volume) {
  plays.push_back({clip ? clip->name : std::string(), volume});
}

void RecordingAudio::setLoop(uint64_t id, const ClipPtr& clip, float /*volume*/, bool playing) {
  Loop* loop = nullptr;
  for (Loop& l : loops_)
    if (l.id == id) loop = &l;
  if (!loop) {
    // Stopped loops stay in the table, so a restarted one regains its earlier place in
    // loopsPlaying.
    if (!playing) return;
    loops_.push_back({id, clip ? clip->name : std::string(), playing});
  } else {
    loop->clip = clip ? clip->name : std::string();
    loop->playing = playing;
  }
  loopsPlaying.clear();
  for (const Loop& l : loops_)
    if (l.playing) loopsPlaying.push_back(l.clip);
}

}  // namespace tavuli
