/*
 * Forwards one-shot clips to the engine's audio back end; a null clip is ignored.
 */
#include "engine/audio.h"

#include "engine/engine.h"

namespace tavuli {

void AudioSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
  if (!c || !scene().hasEngine()) return;
  scene().engine().audio().playOnce(c, volume * volumeScale);
}

}  // namespace tavuli
