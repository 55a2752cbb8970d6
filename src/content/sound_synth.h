// Sound clips made from short recipes, so the game needs no sound files: each part is
// one wave (or noise) with a frequency sweep, an attack/release envelope, a gain and an optional
// one-pole lowpass, placed at a start time; the parts are mixed into one mono clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"

namespace tavuli {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SoundPart {
  Wave wave = Wave::Sine;
  float freq = 440.0f;     // Hz at the part's start
  float freqEnd = 440.0f;  // Hz at its end (linear sweep); equal to freq for a steady tone
  float start = 0.0f;      // seconds from the clip's start
  float duration = 0.2f;   // seconds
  float attack = 0.01f;    // linear rise, seconds
  float release = 0.1f;    // linear fall at the end, seconds
  float gain = 0.5f;
  float lowpass = 0.0f;  // cutoff in Hz; 0 leaves the part unfiltered
};

struct SoundRecipe {
  bool loop = false;
  float volume = 1.0f;
  std::vector<SoundPart> parts;
};

// 22050 Hz is plenty for short effects and keeps start-up synthesis cheap.
inline constexpr int kSynthRate = 22050;

// Mixes the parts into a clip, scaled by the volume and clipped to -1..1. Noise comes from a
// generator seeded by the clip's name, so a clip sounds the same on every run.
AudioClip synthesize(const std::string& name, const SoundRecipe& recipe,
                     int sampleRate = kSynthRate);
// The same clip, mixed only when it is first asked for its samples.
AudioClip synthesizeLater(const std::string& name, const SoundRecipe& recipe,
                          int sampleRate = kSynthRate);

bool parseWave(const std::string& word, Wave& out);

}  // namespace tavuli
