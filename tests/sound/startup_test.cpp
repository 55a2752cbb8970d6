// The shipped scene on a recording back end: start-up is silent and shows no sign, play is not.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "backends/portable/recording_audio.h"
#include "content/component_registry.h"
#include "content/scene_builder.h"
#include "engine/engine.h"
#include "game/looks/audio.h"
#include "support/world_fixture.h"
#include "world/gamestate/manager.h"

namespace tavuli {
namespace {

// Builds the shipped scene in an engine whose audio back end records instead of playing, then
// checks it in two ways. One case runs frames and compares what was recorded during start-up with
// what was recorded shortly after. The other runs no frames and measures the samples of the clips
// and loops, using the peak for the loudest sample and the root mean square for the steady level.
// Both begin by requiring an empty error list, because a scene built with errors may lack the
// objects they look up.
float peakOf(const AudioClip& c) {
  float peak = 0.0f;
  for (float x : c.samples()) peak = std::max(peak, std::fabs(x));
  return peak;
}

// Sums in double to keep precision over many samples, and returns 0 for an empty clip instead of
// dividing by zero. Samples 0.3 and -0.4 give a sum of 0.25, a mean of 0.125 and a result of about
// 0.35.
float rmsOf(const AudioClip& c) {
  double sum = 0.0;
  for (float x : c.samples()) sum += double(x) * x;
  return c.samples().empty() ? 0.0f : float(std::sqrt(sum / double(c.samples().size())));
}

struct RecordedGame {
  // Not owned: it points into the back end handed to the engine, so it is usable only while the
  // engine lives.
  RecordingAudio* recording = nullptr;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> errors;

  RecordedGame() {
    EngineBackends b;
    auto rec = std::make_unique<RecordingAudio>();
    // Taken before the move below, which leaves rec empty.
    recording = rec.get();
    b.audio = std::move(rec);
    b.resources = std::make_unique<test::LayeredResources>();
    engine = std::make_unique<Engine>(std::move(b));
    ComponentRegistry reg;
    registerGameComponents(reg);
    auto fragments = loadSceneFragments(engine->resources(), "scene.json", errors);
    bool hasMap = false;
    for (const auto& f : fragments) hasMap = hasMap || f.file == "scene/map.json";
    // Adds the map only when the scene's own includes did not bring it in, so it is never built
    // twice.
    if (!hasMap)
      fragments.push_back(
          {"scene/map.json", nlohmann::json::parse(*engine->resources().load("scene/map.json"))});
    SceneBuild build = buildScene(*engine, reg, fragments);
    // Appended to the loading errors, so that one list covers both reading the files and building
    // the objects.
    errors.insert(errors.end(), build.errors.begin(), build.errors.end());
  }

  size_t signCopies() const {
    size_t n = 0;
    for (const char* s : {"Sign出現(Clone)", "Signヒット(Clone)", "Sign破壊(Clone)",
                          "Sign逃避(Clone)", "Sign効果方向(Clone)"})
      n += engine->scene.findAll(s).size();
    return n;
  }
};

TEST(StartUp, IsSilentAndShowsNoSignsThenPlayIsHeard) {
  RecordedGame game;
  ASSERT_TRUE(game.errors.empty()) << game.errors.front();
  game.engine->frame(1.0 / 60.0);  // start-up: the map, the first herbivore, its signs
  Manager* manager = game.engine->scene.find("Manager")->get<Manager>();
  // The flag is already set after this single frame, so the empty lists below cover the whole
  // start-up.
  ASSERT_TRUE(manager->boolゲーム開始);
  EXPECT_TRUE(game.recording->plays.empty());
  EXPECT_EQ(game.signCopies(), 0u);
  // Thirty frames of 1/60 s make half a second of play.
  for (int i = 0; i < 30; ++i) game.engine->frame(1.0 / 60.0);
  // The herbivore's first step onto the origin tile is heard: footsteps and the green-land loop.
  EXPECT_FALSE(game.recording->plays.empty());
  EXPECT_FALSE(game.recording->loopsPlaying.empty());
}

TEST(StartUp, EveryClipAndLoopOfTheSceneIsThere) {
  RecordedGame game;
  ASSERT_TRUE(game.errors.empty()) << game.errors.front();
  Audio* audio = game.engine->scene.find("Audio")->get<Audio>();
  ASSERT_NE(audio, nullptr);
  const ClipPtr Audio::*clips[] = {
      &Audio::AudioClipUnit人類,     &Audio::AudioClipUnit草食動物, &Audio::AudioClipUnit肉食動物,
      &Audio::AudioClipUnitマンモス, &Audio::AudioClipUnit天候,     &Audio::AudioClipWeather凍る,
      &Audio::AudioClipWeather水滴,  &Audio::AudioClipWeather乾燥,  &Audio::AudioClipObj草,
      &Audio::AudioClipUi動作,       &Audio::AudioClipUi獲得,       &Audio::AudioClipUi壁,
      &Audio::AudioClipUi達成,       &Audio::AudioClipUi進化,       &Audio::AudioClip足音,
      &Audio::AudioAction打撃,       &Audio::AudioAction振る,       &Audio::AudioClip逃避,
      &Audio::AudioClip破壊,         &Audio::AudioClip作成};
  // Holds addresses, so two fields that point at the same clip object count once and the size
  // falls below the number of fields.
  std::set<const AudioClip*> distinct;
  for (auto field : clips) {
    const ClipPtr& c = audio->*field;
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->samples().empty()) << c->name;
    EXPECT_FALSE(c->loop) << c->name;
    // The limit is two seconds of single-channel sound: at 44100 samples a second, fewer than
    // 88200 samples.
    EXPECT_LT(c->samples().size(), size_t(c->sampleRate) * 2)
        << c->name << ": a one-shot stays short";
    EXPECT_GT(peakOf(*c), 0.2f) << c->name << ": audible on its source";
    EXPECT_LT(peakOf(*c), 0.99f) << c->name << ": never clipped";
    distinct.insert(c.get());
  }
  EXPECT_EQ(distinct.size(), std::size(clips));  // every sound its own
  for (ObjectRef loop : {audio->ObjAudio荒野, audio->ObjAudio焚き火, audio->ObjAudio緑地,
                         audio->ObjAudio雨, audio->ObjAudio海, audio->ObjAudio密林}) {
    ASSERT_TRUE(loop);
    const LoopingSound* s = loop->get<LoopingSound>();
    ASSERT_NE(s, nullptr) << loop->name;
    ASSERT_TRUE(s->clip) << loop->name;
    EXPECT_TRUE(s->clip->loop) << loop->name;
    // The mean level is used here because a single loud sample would satisfy a peak check while
    // the rest of the loop stayed silent.
    EXPECT_GT(rmsOf(*s->clip), 0.02f) << loop->name << ": the ambience can be heard";
    EXPECT_LT(peakOf(*s->clip), 0.99f) << loop->name;
  }
  EXPECT_FLOAT_EQ(audio->AudioSource->volume, 1.0f);
}

}  // namespace
}  // namespace tavuli
