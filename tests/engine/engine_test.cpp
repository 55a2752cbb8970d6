/*
 * Exercises the engine's timing, animation, button presses, sound, random numbers, component hooks
 * and resource loading. The clock and animator are driven directly with chosen time steps, while
 * the scene tests build a fresh engine, add small components that count or record their calls, and
 * advance it with explicit frames. Effects are read back through those components or a recording
 * audio backend. Order matters in many cases: objects are set up before the frame that should
 * notice them, and results are checked after it.
 */
#include "engine/engine.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "backends/portable/file_resources.h"
#include "backends/portable/recording_audio.h"
#include "backends/portable/temp_folder.h"
#include "engine/resources.h"
#include "engine/ui_model.h"

namespace tavuli {
namespace {

TEST(ClockTest, RunsFixedStepsDelayedActionsAndRoutines) {
  Clock clock;
  std::vector<int> stepsPerFrame;
  for (int i = 0; i < 6; ++i) stepsPerFrame.push_back(clock.beginFrame(1.0 / 60));
  // A step is 0.02 s, so the first frame of about 0.0167 s is too short for one. Its time carries
  // over: six frames make 0.1 s, which is five steps.
  EXPECT_EQ(stepsPerFrame, (std::vector<int>{0, 1, 1, 1, 1, 1}))
      << "50 steps a second at 60 frames";
  EXPECT_NEAR(clock.now(), 0.1, 1e-12);

  std::vector<std::string> order;
  int routineFrames = 0;
  // The later action is queued first, so the expected order shows that due time decides, not the
  // order of the calls. Time reaches 0.02 s after the first frame, when only the zero delay is
  // due, and 0.05 s after the second.
  clock.after(0.05, [&] { order.push_back("b"); });
  clock.after(0.0, [&] { order.push_back("a"); });
  clock.everyFrame([&] { return ++routineFrames < 3; });
  clock.beginFrame(0.02);
  clock.runDue();
  EXPECT_EQ(order, std::vector<std::string>{"a"});
  clock.beginFrame(0.03);
  clock.runDue();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  clock.beginFrame(0.02);
  clock.runDue();
  // A fourth round after the routine has returned false on its third call; a routine still
  // registered would raise the count to 4.
  clock.beginFrame(0.02);
  clock.runDue();
  EXPECT_EQ(routineFrames, 3) << "the routine stops once it returns false";
  EXPECT_EQ(clock.pendingActions(), 0u);
}

struct AnimCase {
  const char* name;
  std::vector<const char*> triggers;
  double seconds;  // time run in 0.1 s frames after setting them
  const char* state;
};

// Locomotion triggers are bits beside the named action triggers: reset, set at once and asked
// after by name, they must read as the names did.
TEST(AnimatorTriggers, LocomotionBitsReadAsTheirNames) {
  Animator a;
  a.stateLengths = {{"Idle", 0}, {"Walk", 0}, {"Run", 0}, {"攻撃", 0.5}};
  a.SetTrigger("Walk");
  a.update(0.1);
  EXPECT_EQ(a.currentState(), "Walk");
  // A locomotion trigger is not used up by the state it starts, unlike an action's, so it has to
  // be reset by hand before another is asked for.
  a.ResetTrigger("Walk");
  a.SetTrigger("Idle");
  EXPECT_TRUE(a.triggerSet("Idle"));
  EXPECT_FALSE(a.triggerSet("Walk"));
  a.update(0.1);
  EXPECT_EQ(a.currentState(), "Idle");
  // The first flag clears Idle, set by name just above, and the last sets Run. With the middle one
  // set as well, the next update still settles on Run.
  a.SetLocomotionTriggers(false, true, true);
  EXPECT_FALSE(a.triggerSet("Idle"));
  EXPECT_TRUE(a.triggerSet("Run"));
  a.SetTrigger("Runs");  // no state of that name: neither a bit nor a state
  EXPECT_TRUE(a.triggerSet("Runs"));
  a.update(0.1);
  EXPECT_EQ(a.currentState(), "Run");
  a.SetTrigger("攻撃");
  a.update(0.1);
  EXPECT_EQ(a.currentState(), "攻撃") << "an action starts over any locomotion";
  EXPECT_FALSE(a.triggerSet("攻撃")) << "and uses its trigger up";
  // The action lasts 0.5 s, so this single update ends it and also follows the Run trigger, with
  // no extra update spent in Idle.
  a.update(0.5);
  EXPECT_EQ(a.currentState(), "Run") << "back to Idle, then on to the trigger still set";
  a.SetLocomotionTriggers(false, false, false);
  a.update(0.1);
  EXPECT_EQ(a.currentState(), "Run") << "no trigger set: the state stays";
}

class AnimatorTest : public ::testing::TestWithParam<AnimCase> {};

TEST_P(AnimatorTest, FollowsTriggersAndStateLengths) {
  const AnimCase& c = GetParam();
  Animator a;
  a.stateLengths = {{"Idle", 0}, {"Walk", 0}, {"Run", 0}, {"攻撃", 0.5}, {"死亡", 0}};
  for (const char* t : c.triggers) a.SetTrigger(t);
  // A pass with no time lets the triggers act first, so that the seconds that follow count from
  // the state they start.
  a.update(0.0);
  // The small margin keeps rounding in the summed 0.1 steps from adding an update: 0.4 s gives
  // four updates and 0.6 s gives six, on either side of the 0.5 s action.
  for (double t = 0; t < c.seconds - 1e-9; t += 0.1) a.update(0.1);
  EXPECT_EQ(a.currentState(), c.state);
}

// A state of length 0 has no end of its own, which is why the last case still holds after 30
// seconds with Walk set. The names become part of the test names, so they may contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorTest,
                         ::testing::Values(AnimCase{"StartsIdle", {}, 1.0, "Idle"},
                                           AnimCase{"Walks", {"Walk"}, 0.1, "Walk"},
                                           AnimCase{"RunWins", {"Walk", "Run"}, 0.1, "Run"},
                                           AnimCase{"AttackPlays", {"攻撃"}, 0.4, "攻撃"},
                                           AnimCase{"AttackEndsInIdle", {"攻撃"}, 0.6, "Idle"},
                                           AnimCase{
                                               "AttackThenWalk", {"攻撃", "Walk"}, 0.6, "Walk"},
                                           AnimCase{"DeathHolds", {"死亡", "Walk"}, 30.0, "死亡"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts presses in an integer owned by the test, so the count can still be read after the
// component is destroyed. The pointer must be set before the first press, since it is dereferenced
// unchecked.
class Pusher : public ComponentOf<Pusher> {
 public:
  int* pushes = nullptr;
  void ButtonPush() override { ++*pushes; }
};

TEST(EngineTest, PressReachesActiveButtonsByNameInTheFrame) {
  Engine engine;
  int pushes = 0;
  ObjectRef on = engine.scene.create("BtmStart");
  on->add<Pusher>().pushes = &pushes;
  // Shares its name with the active button; if inactive objects were pressed too, the first press
  // would count 2.
  ObjectRef off = engine.scene.create("BtmStart");
  off->add<Pusher>().pushes = &pushes;
  off->SetActive(false);
  ObjectRef locked = engine.scene.create("BtmLocked");
  locked->add<UiButton>().interactable = false;
  locked->add<Pusher>().pushes = &pushes;
  EXPECT_TRUE(engine.press("BtmStart"));
  EXPECT_EQ(pushes, 1);
  EXPECT_FALSE(engine.press("BtmLocked"));
  EXPECT_FALSE(engine.press("Nothing"));
  // The same name queued twice means two presses in one frame, taking the count from 1 to 3. The
  // frame also empties the queue, so nothing is pressed again in the next one.
  engine.input.pressed = {"BtmStart", "BtmStart"};
  engine.frame(1.0 / 60);
  EXPECT_EQ(pushes, 3);
  EXPECT_TRUE(engine.input.pressed.empty());
}

// A button whose first handler hides it (the menu's close button closes the canvas it sits on)
// or destroys it: the press goes on to the later handlers, unless the object is gone.
TEST(EngineTest, EveryComponentOfAPressedButtonHearsThePressUnlessTheObjectIsDestroyed) {
  struct Hider : ComponentOf<Hider> {
    bool destroy = false;
    void ButtonPush() override {
      if (destroy)
        scene().destroy(object());
      else
        gameObject().parent()->SetActive(false);
    }
  };
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    Engine engine;
    int pushes = 0;
    ObjectRef canvas = engine.scene.create("Canvas");
    ObjectRef close = engine.scene.create("BtmClose", canvas);
    // Added before the counter so that it handles the press first; in the other order the counter
    // would be reached before anything was hidden or destroyed.
    close->add<Hider>().destroy = destroy;
    close->add<Pusher>().pushes = &pushes;
    EXPECT_TRUE(engine.press("BtmClose"));
    EXPECT_EQ(pushes, destroy ? 0 : 1);
    EXPECT_FALSE(engine.press("BtmClose")) << "a hidden or destroyed button takes no press";
    EXPECT_EQ(pushes, destroy ? 0 : 1);
  }
}

TEST(EngineTest, LoopsSoundWhileActiveAndOneShotsAreHeard) {
  EngineBackends b;
  auto rec = std::make_unique<RecordingAudio>();
  // Taken before ownership moves to the engine. Moving the pointer leaves the recorder where it
  // is, so the reference stays valid while the engine lives.
  RecordingAudio& audio = *rec;
  b.audio = std::move(rec);
  Engine engine(std::move(b));
  auto clip = std::make_shared<AudioClip>();
  clip->name = "雨";
  ObjectRef rain = engine.scene.create("Rain");
  rain->add<LoopingSound>().clip = clip;
  AudioSource& src = rain->add<AudioSource>();
  src.volume = 0.5f;
  engine.frame(0.1);
  EXPECT_EQ(audio.loopsPlaying, std::vector<std::string>{"雨"});
  rain->SetActive(false);
  engine.frame(0.1);
  EXPECT_TRUE(audio.loopsPlaying.empty());
  rain->SetActive(true);
  engine.frame(0.1);
  src.PlayOneShot(clip, 0.5f);
  ASSERT_EQ(audio.plays.size(), 1u);
  EXPECT_EQ(audio.plays[0].clip, "雨");
  // The source's volume 0.5 times the shot's own 0.5.
  EXPECT_FLOAT_EQ(audio.plays[0].volume, 0.25f);
  engine.scene.destroy(rain);
  engine.frame(0.1);
  EXPECT_TRUE(audio.loopsPlaying.empty()) << "a destroyed loop falls silent";
}

TEST(EngineTest, RandomIsSeededAndUniform) {
  Engine a({}, 42), b({}, 42), c({}, 43);
  std::vector<int> counts(6, 0);
  bool differs = false;
  for (int i = 0; i < 6000; ++i) {
    // The upper bound is exclusive, so the values 0 to 5 fit the six counters.
    const int x = a.rulesRandom.Range(0, 6);
    ASSERT_EQ(x, b.rulesRandom.Range(0, 6));
    differs |= x != c.rulesRandom.Range(0, 6);
    ++counts[x];
  }
  // 6000 draws over six values average 1000 each with a standard deviation of about 29, so 150
  // leaves wide room. The seed is fixed, so the outcome does not vary between runs.
  for (int n : counts) EXPECT_NEAR(n, 1000, 150);
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.rulesRandom.Range(5, 5), 5);
  const float f = a.rulesRandom.value01();
  EXPECT_GE(f, 0.0f);
  EXPECT_LT(f, 1.0f);
}

TEST(EngineTest, StartRunsOnceBeforeTheFirstStepAnObjectIsActiveIn) {
  struct Starter : ComponentOf<Starter> {
    // A component names the hooks it wants in this mask; here it asks for the physics step.
    Starter() { hooks_ = kHookPhysicsStep; }
    int starts = 0, stepsBeforeStart = 0;
    void Start() override { ++starts; }
    void PhysicsStep() override {
      if (!starts) ++stepsBeforeStart;
    }
  };
  Engine engine;
  ObjectRef o = engine.scene.create("S");
  o->SetActive(false);
  Starter& s = o->add<Starter>();
  // At 0.02 s a step, 0.05 s is long enough for physics steps, yet the inactive object must not be
  // started.
  engine.frame(0.05);
  EXPECT_EQ(s.starts, 0);
  o->SetActive(true);
  engine.frame(0.05);
  engine.frame(0.05);
  EXPECT_EQ(s.starts, 1);
  EXPECT_EQ(s.stepsBeforeStart, 0);
}

TEST(EngineTest, WorkOnlyARendererReadsRunsOnlyWhereTheSceneIsDrawn) {
  struct Looks : ComponentOf<Looks> {
    Looks() { hooks_ = kHookFrameStep | kHookDrawnFrameStep | kHookIKPass; }
    std::vector<std::string> calls;
    void FrameStep() override { calls.push_back("frame"); }
    void DrawnFrameStep() override { calls.push_back("drawn"); }
    void IKPass() override { calls.push_back("ik"); }
  };
  for (bool drawn : {true, false}) {
    Engine engine;
    engine.drawn = drawn;
    Looks& looks = engine.scene.create("L")->add<Looks>();
    engine.frame(1.0 / 60);
    // The order is part of the check: the frame step comes first, then the drawn step, then the IK
    // pass.
    const std::vector<std::string> expected = drawn
                                                  ? std::vector<std::string>{"frame", "drawn", "ik"}
                                                  : std::vector<std::string>{"frame"};
    EXPECT_EQ(looks.calls, expected) << "drawn " << drawn;
  }
}

TEST(ResourcesTest, ReadsCsvFirstThenTheBareName) {
  namespace fs = std::filesystem;
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(folder.create("tavuli-res", error)) << error;
  const fs::path dir = folder.path();
  // Each temporary stream closes at the end of its statement, so the contents are on disk before
  // anything is loaded.
  std::ofstream(dir / "MapRemake - 1.csv") << "a,b\n";
  std::ofstream(dir / "scene.json") << "{}";
  FileResources r(dir.string());
  // Asked for without the extension, this name is found as the .csv file. The next has no .csv
  // counterpart, so it is read under the name as given.
  EXPECT_EQ(r.load("MapRemake - 1").value_or(""), "a,b\n");
  EXPECT_EQ(r.load("scene.json").value_or(""), "{}");
  EXPECT_FALSE(r.load("missing"));
  EXPECT_FALSE(r.load("../etc/passwd"));
  EXPECT_FALSE(FileResources::defaultDir("").empty());
}

}  // namespace
}  // namespace tavuli
