/*
 * Renders sound recipes into mono samples. Both synthesize functions take the clip's properties
 * from clipOf and its samples from mix; one mixes at once, the other gives the clip a function to
 * run later. In mix each part passes from its wave or noise through the lowpass and envelope into
 * a common buffer, which is then scaled and clamped. The result depends only on the name, recipe
 * and rate, so both routes give equal samples.
 */
#include "content/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace tavuli {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Small deterministic generator for noise (xorshift64*), seeded by the clip name (FNV-1a).
class NoiseSource {
 public:
  explicit NoiseSource(const std::string& seedText, size_t part) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : seedText) h = (h ^ c) * 1099511628211ull;
    // Setting the lowest bit keeps the state from being zero, which xorshift could never leave.
    // The part index varies the seed within a clip.
    state_ = (h ^ (part * 0x9E3779B97F4A7C15ull)) | 1;
  }
  float next() {  // uniform in -1..1
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t v = state_ * 2685821657736338717ull;
    // The top 53 bits fit a double exactly; dividing by 2^53 gives a value from 0 to just under 1,
    // which is then stretched.
    return float(double(v >> 11) / double(1ull << 53) * 2.0 - 1.0);
  }

 private:
  uint64_t state_;
};

float waveAt(Wave wave, double phase) {  // phase in cycles, 0..1
  switch (wave) {
    case Wave::Sine: return float(std::sin(kTwoPi * phase));
    case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle: return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw: return float(2.0 * phase - 1.0);
    case Wave::Noise: return 0.0f;
  }
  return 0.0f;
}

float envelope(const SoundPart& p, double t) {
  double e = 1.0;
  if (p.attack > 0 && t < p.attack) e = t / p.attack;
  double left = p.duration - t;
  // Where attack and release overlap, the lower slope wins: with duration 0.2, attack 0.1 and
  // release 0.2, t = 0.09 gives min(0.9, 0.55) = 0.55.
  if (p.release > 0 && left < p.release) e = std::min(e, std::max(0.0, left / p.release));
  return float(e);
}

}  // namespace

bool parseWave(const std::string& word, Wave& out) {
  static const std::pair<const char*, Wave> kWaves[] = {
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
      {"saw", Wave::Saw},   {"noise", Wave::Noise},
  };
  for (const auto& [name, wave] : kWaves)
    if (word == name) {
      out = wave;
      return true;
    }
  return false;
}

namespace {

std::vector<float> mix(const std::string& name, const SoundRecipe& recipe, int sampleRate) {
  // Start and length are rounded to whole samples the same way here and below, so the clip
  // ends exactly with its latest part.
  auto samplesOf = [sampleRate](float seconds) {
    return size_t(std::llround(double(seconds) * sampleRate));
  };
  size_t length = 0;
  for (const auto& p : recipe.parts)
    length = std::max(length, samplesOf(p.start) + samplesOf(p.duration));
  std::vector<float> samples(length, 0.0f);

  for (size_t i = 0; i < recipe.parts.size(); ++i) {
    const SoundPart& p = recipe.parts[i];
    NoiseSource noise(name, i);
    const size_t first = samplesOf(p.start);
    const size_t count = samplesOf(p.duration);
    // One-pole lowpass: y += a (x - y), with a from the cutoff.
    const double a = p.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * p.lowpass / sampleRate) : 1.0;
    double phase = 0.0, filtered = 0.0;
    for (size_t n = 0; n < count && first + n < samples.size(); ++n) {
      const double t = double(n) / sampleRate;
      const double f = p.freq + (p.freqEnd - p.freq) * (p.duration > 0 ? t / p.duration : 0.0);
      const float raw = p.wave == Wave::Noise ? noise.next() : waveAt(p.wave, phase);
      // Phase is accumulated from the current frequency, so a sweep stays continuous, and then
      // wrapped into the 0..1 range waveAt needs.
      phase += f / sampleRate;
      phase -= std::floor(phase);
      // With a = 1 the raw value passes unchanged. A 1000 Hz cutoff at 22050 Hz gives a of about
      // 0.25, a quarter of the way per sample.
      filtered += a * (raw - filtered);
      samples[first + n] += float(filtered) * envelope(p, t) * p.gain;
    }
  }
  // Clamping waits until all parts are summed and scaled: a peak of 1.6 at volume 0.5 ends at 0.8,
  // unclipped.
  for (float& s : samples) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
  return samples;
}

AudioClip clipOf(const std::string& name, const SoundRecipe& recipe, int sampleRate) {
  AudioClip clip;
  clip.name = name;
  clip.sampleRate = sampleRate;
  clip.loop = recipe.loop;
  return clip;
}

}  // namespace

AudioClip synthesize(const std::string& name, const SoundRecipe& recipe, int sampleRate) {
  AudioClip clip = clipOf(name, recipe, sampleRate);
  clip.setSamples(mix(name, recipe, sampleRate));
  return clip;
}

AudioClip synthesizeLater(const std::string& name, const SoundRecipe& recipe, int sampleRate) {
  AudioClip clip = clipOf(name, recipe, sampleRate);
  // Captured by value, because the function may run after the caller's name and recipe are gone.
  clip.mixLater([name, recipe, sampleRate] { return mix(name, recipe, sampleRate); });
  return clip;
}

}  // namespace tavuli
