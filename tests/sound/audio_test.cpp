// Sound: the 22 names with their sources and volumes, silence during start-up, the ambient loops.
#include "ui/ui_world.h"

namespace tavuli::testing {
namespace {

// Drives the game's sound component inside a small world and compares what reaches a recording
// back end with tables written here. One-shot sounds go through audioPlay, which picks a clip,
// sets the volume of one of three sources and leaves an entry in recording->plays. The ambient
// loops go through SetaudioLoop, which switches scene objects on and off, and they show up in
// recording->loopsPlaying after a frame. The recording is shared by all calls within one case, so
// a case that counts plays relies on an empty list at its start.
class Sound : public UiWorld {
 protected:
  // The pointer to member lets a table row name a source without holding a live object; it is
  // resolved against the current audio only here.
  float volumeOf(Ref<AudioSource> Audio::*source) const { return (audio->*source)->volume; }
};

TEST_F(Sound, EveryNameOnItsSourceAtItsVolume) {
  struct Row {
    const char* name;
    Ref<AudioSource> Audio::*source;
    float volume;
    const char* clip;
  };
  const Row rows[] = {
      {"Ui動作", &Audio::AudioSource, 1.0f, "AudioClipUi動作"},
      {"消失", &Audio::AudioSource, 1.0f, "AudioClipUi動作"},
      {"達成", &Audio::AudioSource, 1.0f, "AudioClipUi達成"},
      {"進化", &Audio::AudioSource, 1.0f, "AudioClipUi進化"},
      {"壁", &Audio::AudioSource, 1.0f, "AudioClipUi壁"},
      {"振る", &Audio::AudioSource, 1.0f, "AudioAction振る"},
      {"獲得", &Audio::AudioSource中, 0.5f, "AudioClipUi獲得"},
      {"打撃", &Audio::AudioSource中, 0.5f, "AudioAction打撃"},
      {"草食動物", &Audio::AudioSource中, 0.5f, "AudioClipUnit草食動物"},
      {"肉食動物", &Audio::AudioSource中, 0.5f, "AudioClipUnit肉食動物"},
      {"人類", &Audio::AudioSource小, 0.25f, "AudioClipUnit人類"},
      {"マンモス", &Audio::AudioSource小, 0.25f, "AudioClipUnitマンモス"},
      {"足音", &Audio::AudioSource小, 0.25f, "AudioClip足音"},
      {"逃避", &Audio::AudioSource小, 0.25f, "AudioClip逃避"},
      {"乾燥", &Audio::AudioSource小, 0.25f, "AudioClipWeather乾燥"},
      {"作成", &Audio::AudioSource小, 0.25f, "AudioClip作成"},
      {"天候", &Audio::AudioSource小, 0.125f, "AudioClipUnit天候"},
      {"水滴", &Audio::AudioSource小, 0.125f, "AudioClipWeather水滴"},
      {"凍る", &Audio::AudioSource小, 0.125f, "AudioClipWeather凍る"},
      {"草", &Audio::AudioSource小, 0.125f, "AudioClipObj草"},
      {"破壊", &Audio::AudioSource小, 0.125f, "AudioClip破壊"},
      {"樹木", &Audio::AudioSource小, 0.125f, "AudioClip破壊"},
  };
  // Both quieter sources are set to a wrong 0.9 before each call, so the right volume can only
  // come from the call itself. For "人類" the small source must go from 0.9 to 0.25, and for "天候"
  // the same source must go to 0.125.
  for (const Row& row : rows) {
    // Another source's volume must not leak into this row.
    audio->AudioSource中->volume = 0.9f;
    audio->AudioSource小->volume = 0.9f;
    // Cleared for each row, so that the size check counts this row's play alone and plays[0]
    // belongs to it.
    recording->plays.clear();
    audio->audioPlay(row.name);
    ASSERT_EQ(recording->plays.size(), 1u) << row.name;
    // Two pairs of names share a clip: "消失" plays the clip of "Ui動作", and "樹木" that of "破壊". Such
    // names are told apart by their rows, not by the recorded clip.
    EXPECT_EQ(recording->plays[0].clip, row.clip) << row.name;
    EXPECT_FLOAT_EQ(recording->plays[0].volume, row.volume) << row.name;
    // The volume is checked twice: as recorded with the play, and as left on the source the row
    // names. The second check catches a sound sent to the wrong source at the right volume.
    EXPECT_FLOAT_EQ(volumeOf(row.source), row.volume) << row.name;
  }
}

TEST_F(Sound, ANameTheTableLacksPlaysNothingAndIsLogged) {
  const size_t before = engine.log.warnings();
  recording->plays.clear();
  // A known name goes first to show that the warning counter moves for the unknown one alone.
  audio->audioPlay("達成");
  EXPECT_EQ(engine.log.warnings(), before) << "a known name is no slip";
  audio->audioPlay("存在しない音");
  // The single play is the one of "達成"; the unknown name added nothing.
  EXPECT_EQ(recording->plays.size(), 1u);
  ASSERT_EQ(engine.log.warnings(), before + 1);
  EXPECT_NE(engine.log.lines().back().text.find("存在しない音"), std::string::npos);
  EXPECT_TRUE(Audio::knowsSound("樹木"));
  EXPECT_FALSE(Audio::knowsSound("存在しない音"));
}

// A binder that leaves every field as it is and writes down what bind() reports.
class RecordingBinder : public Binder {
 public:
  std::vector<std::string> failed;
  bool field(const std::string&, ObjectRef&, bool) override { return false; }
  bool field(const std::string&, MaterialPtr&, bool) override { return false; }
  bool field(const std::string&, std::vector<MaterialPtr>&, bool) override { return false; }
  bool field(const std::string&, SpritePtr&, bool) override { return false; }
  bool field(const std::string&, ClipPtr&, bool) override { return false; }
  bool field(const std::string&, std::string&, bool) override { return false; }
  bool field(const std::string&, int&, bool) override { return false; }
  bool field(const std::string&, float&, bool) override { return false; }
  bool field(const std::string&, bool&, bool) override { return false; }
  bool field(const std::string&, glm::vec2&, bool) override { return false; }
  bool field(const std::string&, Color&, bool) override { return false; }
  // Entries keep the order of the reports, which lets the checks address them by index.
  void fail(const std::string& name, const std::string& why) override {
    failed.push_back(name + ": " + why);
  }
};

TEST_F(Sound, ASoundWithoutAClipStopsTheStartWithItsName) {
  RecordingBinder filled;
  audio->bind(filled);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(filled.failed.empty()) << filled.failed.front();
  audio->AudioClip破壊 = nullptr;  // as `"AudioClip破壊": null` in the scene
  RecordingBinder emptied;
  audio->bind(emptied);
  ASSERT_EQ(emptied.failed.size(), 2u);  // 破壊 and 樹木 share the clip
  EXPECT_EQ(emptied.failed[0], "AudioClip破壊: the sound \"破壊\" has no clip");
  EXPECT_EQ(emptied.failed[1], "AudioClip破壊: the sound \"樹木\" has no clip");
}

TEST_F(Sound, SourcesKeepTheVolumeTheirLastSoundSet) {
  // Neither sound below plays on the main source, yet its 0.3 must end at 1.0: audioPlay resets
  // the main volume whichever source it uses. The middle source must still hold 0.5 after the
  // small one was set to 0.25.
  audio->AudioSource->volume = 0.3f;
  audio->audioPlay("草食動物");
  audio->audioPlay("人類");
  EXPECT_FLOAT_EQ(audio->AudioSource->volume, 1.0f);
  EXPECT_FLOAT_EQ(audio->AudioSource中->volume, 0.5f);
  EXPECT_FLOAT_EQ(audio->AudioSource小->volume, 0.25f);
}

TEST_F(Sound, SilentUntilTheGameHasStarted) {
  manager->boolゲーム開始 = false;
  audio->AudioSource->volume = 0.3f;
  // The names cover all three sources, so silence on one of them is not mistaken for silence on
  // all.
  for (const char* name : {"Ui動作", "達成", "草食動物", "人類", "天候", "足音"})
    audio->audioPlay(name);
  EXPECT_FLOAT_EQ(audio->AudioSource->volume, 1.0f);  // only the main volume is reset
  manager->boolゲーム開始 = true;
  run(0.1);
  EXPECT_TRUE(recording->plays.empty());  // and nothing is played later either
  audio->audioPlay("知らない音");
  EXPECT_TRUE(recording->plays.empty());
}

TEST_F(Sound, OneTerrainLoopAtATimeAndRainWithARainCloud) {
  struct Row {
    const char* kase;
    ObjectRef Audio::*on;  // nullptr: every terrain loop silent
  };
  const Row rows[] = {{"荒野", &Audio::ObjAudio荒野}, {"焚き火", &Audio::ObjAudio焚き火},
                      {"緑地", &Audio::ObjAudio緑地}, {"海", &Audio::ObjAudio海},
                      {"密林", &Audio::ObjAudio密林}, {"雪原", nullptr}};
  ObjectRef Audio::*terrain[] = {&Audio::ObjAudio荒野, &Audio::ObjAudio焚き火, &Audio::ObjAudio緑地,
                                 &Audio::ObjAudio海, &Audio::ObjAudio密林};
  Ref<Unit> rainCloud = makeUnit("天候", 0, 1);
  Ref<Unit> herbivore = makeUnit("草食動物", 0, 1);
  for (const Row& row : rows) {
    manager->slotUnit選択 = rainCloud;
    audio->SetaudioLoop(row.kase);
    // Compares pointers to members, so exactly the row's own loop must be active. For "雪原" row.on
    // is null and equals no entry, so all five must be off.
    for (auto field : terrain)
      EXPECT_EQ((audio->*field)->activeSelf(), field == row.on) << row.kase;
    EXPECT_TRUE(audio->ObjAudio雨->activeSelf()) << row.kase;
    // Switching away from the cloud leaves the rain on until the next call.
    manager->slotUnit選択 = herbivore;
    EXPECT_TRUE(audio->ObjAudio雨->activeSelf());
    audio->SetaudioLoop(row.kase);
    EXPECT_FALSE(audio->ObjAudio雨->activeSelf()) << row.kase;
  }
  engine.frame(kFrame);
  // Only active loops sound: here none, since the last case named no terrain and no rain.
  EXPECT_TRUE(recording->loopsPlaying.empty());
  audio->SetaudioLoop("海");
  engine.frame(kFrame);
  // The herbivore is still selected from the last row, so the rain stays off and the sea loop is
  // the only one.
  ASSERT_EQ(recording->loopsPlaying.size(), 1u);
  EXPECT_EQ(recording->loopsPlaying[0], "LoopObjAudio海");
}

}  // namespace
}  // namespace tavuli::testing
