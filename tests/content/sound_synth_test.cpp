/*
 * Checks the sound synthesizer by measuring the samples it returns. Each test builds a recipe from
 * plain parts, renders it, often at a low sample rate so that indices convert easily to time, and
 * then reads length, level, sign changes or energy from the clip. The helpers hold no state. They
 * turn pitch, loudness and brightness into numbers that can be compared with tolerances.
 */
#include "content/sound_synth.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tavuli {
namespace {

// Equal start and end frequencies hold the pitch steady, and zero attack and release keep the
// level flat. A square part therefore has magnitude 0.5 throughout, which the level checks rely
// on.
SoundPart tone(Wave wave, float freq, float duration) {
  SoundPart p;
  p.wave = wave;
  p.freq = p.freqEnd = freq;
  p.duration = duration;
  p.attack = 0;
  p.release = 0;
  p.gain = 0.5f;
  return p;
}

// Compares neighbours within the half-open range; zero counts as positive, so touching zero from
// above adds nothing.
int signChanges(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

double energy(const std::vector<float>& s) {
  double e = 0;
  for (float v : s) e += double(v) * v;
  return e;
}

// Energy of the sample-to-sample differences: high for bright sounds, low for muffled ones.
double brightness(const std::vector<float>& s) {
  double e = 0;
  for (size_t i = 1; i < s.size(); ++i) e += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  return e;
}

TEST(SoundSynth, LengthCoversTheLatestPartAndSilenceBeforeAStart) {
  SoundRecipe r;
  r.parts = {tone(Wave::Sine, 440, 0.1f), tone(Wave::Square, 220, 0.2f)};
  r.parts[1].start = 0.3f;
  AudioClip c = synthesize("x", r, 1000);
  EXPECT_EQ(c.samples().size(), 500u);  // 0.3 + 0.2 s at 1000 Hz
  EXPECT_EQ(c.sampleRate, 1000);
  for (size_t i = 100; i < 300; ++i) ASSERT_EQ(c.samples()[i], 0.0f) << i;
  // A square wave at gain 0.5 gives 200 samples of 0.25 each, about 50, well above the bound.
  EXPECT_GT(energy({c.samples().begin() + 300, c.samples().end()}), 10.0);
}

TEST(SoundSynth, PitchFollowsTheFrequencyAndItsSweep) {
  SoundRecipe steady;
  steady.parts = {tone(Wave::Sine, 100, 1.0f)};
  AudioClip a = synthesize("a", steady, 8000);
  EXPECT_NEAR(signChanges(a.samples(), 0, a.samples().size()), 200, 2);  // two per cycle

  SoundRecipe sweep;
  sweep.parts = {tone(Wave::Sine, 100, 1.0f)};
  sweep.parts[0].freqEnd = 300;
  AudioClip b = synthesize("b", sweep, 8000);
  const int early = signChanges(b.samples(), 0, 800), late = signChanges(b.samples(), 7200, 8000);
  // The pitch climbs from 100 to 300 Hz in one second, so the first tenth averages 110 Hz: 11
  // cycles, 22 sign changes.
  EXPECT_NEAR(early, 2 * 110 / 10, 3);  // about 110 Hz over the first tenth
  EXPECT_NEAR(late, 2 * 290 / 10, 3);   // about 290 Hz over the last
}

TEST(SoundSynth, EnvelopeRisesAndFalls) {
  SoundRecipe r;
  r.parts = {tone(Wave::Square, 50, 1.0f)};
  r.parts[0].attack = 0.5f;
  r.parts[0].release = 0.25f;
  AudioClip c = synthesize("e", r, 1000);
  // A square wave's magnitude is the envelope itself: 0.01 s into a 0.5 s attack is 0.02 of gain
  // 0.5, or 0.01.
  EXPECT_LT(std::abs(c.samples()[10]), 0.02f);
  EXPECT_NEAR(std::abs(c.samples()[250]), 0.25f, 0.01f);  // half way up the attack
  EXPECT_NEAR(std::abs(c.samples()[600]), 0.5f, 0.01f);   // full gain
  EXPECT_LT(std::abs(c.samples()[995]), 0.02f);
}

TEST(SoundSynth, NoiseIsRepeatableAndDependsOnTheName) {
  SoundRecipe r;
  r.parts = {tone(Wave::Noise, 0, 0.1f)};
  AudioClip a = synthesize("雨", r), b = synthesize("雨", r), c = synthesize("風", r);
  EXPECT_EQ(a.samples(), b.samples());
  EXPECT_NE(a.samples(), c.samples());
  EXPECT_GT(energy(a.samples()), 1.0);
}

TEST(SoundSynth, LowpassMuffles) {
  SoundRecipe open, muffled;
  open.parts = {tone(Wave::Noise, 0, 0.5f)};
  muffled.parts = open.parts;
  muffled.parts[0].lowpass = 300;
  EXPECT_LT(brightness(synthesize("n", muffled).samples()),
            0.1 * brightness(synthesize("n", open).samples()));
}

TEST(SoundSynth, VolumeScalesAndLoudMixesAreClipped) {
  SoundRecipe r;
  r.parts = {tone(Wave::Square, 100, 0.1f)};
  r.volume = 0.5f;
  const AudioClip half = synthesize("v", r);
  // Part gain 0.5 times recipe volume 0.5.
  for (float s : half.samples()) ASSERT_NEAR(std::abs(s), 0.25f, 1e-6f);
  r.volume = 1.0f;
  r.parts.push_back(r.parts[0]);
  r.parts.push_back(r.parts[0]);  // three parts in phase: 1.5 before clipping
  r.loop = true;
  AudioClip c = synthesize("v", r);
  EXPECT_TRUE(c.loop);
  for (float s : c.samples()) ASSERT_EQ(std::abs(s), 1.0f);
}

TEST(SoundSynth, WaveNames) {
  Wave w;
  for (const char* name : {"sine", "square", "triangle", "saw", "noise"})
    EXPECT_TRUE(parseWave(name, w)) << name;
  EXPECT_FALSE(parseWave("Sine", w));
  EXPECT_FALSE(parseWave("", w));
}

}  // namespace
}  // namespace tavuli
