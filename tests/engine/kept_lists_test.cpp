// What the scene keeps between frames to walk less (handles' components, the walks' lists, the
// objects waiting to start) must answer as a fresh look would.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace tavuli {
namespace {

class Starts : public ComponentOf<Starts> {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void()> onStart;
  void Start() override {
    log->push_back(gameObject().name);
    if (onStart) onStart();
  }
};

struct StartCase {
  const char* name;
  // Builds the waiting object "W" (and whatever it needs) in a scene where "Hidden" is an inactive
  // root and "Shown" an active one.
  std::function<ObjectRef(Scene&, ObjectRef hidden, ObjectRef shown)> build;
  // What happens after a frame in which W did not start.
  std::function<void(Scene&, ObjectRef w, ObjectRef hidden, ObjectRef shown)> change;
  bool starts;
};

class WaitingStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(WaitingStartTest, StartsOnceItComesIntoViewHoweverItComes) {
  Engine engine;
  Scene& s = engine.scene;
  std::vector<std::string> log;
  ObjectRef hidden = s.create("Hidden"), shown = s.create("Shown");
  hidden->SetActive(false);
  ObjectRef w = GetParam().build(s, hidden, shown);
  w->add<Starts>().log = &log;
  engine.frame(0.05);
  engine.frame(0.05);
  ASSERT_TRUE(log.empty()) << "nothing in view has started";
  GetParam().change(s, w, hidden, shown);
  engine.frame(0.05);
  engine.frame(0.05);
  EXPECT_EQ(log, GetParam().starts ? std::vector<std::string>{"W"} : std::vector<std::string>{});
}

ObjectRef underHidden(Scene& s, ObjectRef hidden, ObjectRef) {
  return s.create("W", hidden);
}
ObjectRef deepUnderHidden(Scene& s, ObjectRef hidden, ObjectRef) {
  return s.create("W", s.create("Mid", hidden));
}
ObjectRef ownFlagOff(Scene& s, ObjectRef, ObjectRef shown) {
  ObjectRef w = s.create("W", shown);
  w->SetActive(false);
  return w;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingStartTest,
    ::testing::Values(
        StartCase{"ParentShown", underHidden,
                  [](Scene&, ObjectRef, ObjectRef h, ObjectRef) { h->SetActive(true); }, true},
        StartCase{"TopOfTwoShown", deepUnderHidden,
                  [](Scene&, ObjectRef, ObjectRef h, ObjectRef) { h->SetActive(true); }, true},
        StartCase{"OwnFlagOn", ownFlagOff,
                  [](Scene&, ObjectRef w, ObjectRef, ObjectRef) { w->SetActive(true); }, true},
        StartCase{"MovedToTheRoot", underHidden,
                  [](Scene&, ObjectRef w, ObjectRef, ObjectRef) { w->setParent({}); }, true},
        StartCase{"MovedUnderAShownObject", underHidden,
                  [](Scene&, ObjectRef w, ObjectRef, ObjectRef sh) { w->setParent(sh); }, true},
        StartCase{"ItsParentMovedToTheRoot", deepUnderHidden,
                  [](Scene&, ObjectRef w, ObjectRef, ObjectRef) { w->parent()->setParent({}); },
                  true},
        StartCase{"MovedUnderAnotherHiddenObject", underHidden,
                  [](Scene& s, ObjectRef w, ObjectRef, ObjectRef) {
                    ObjectRef other = s.create("Other");
                    other->SetActive(false);
                    w->setParent(other);
                  },
                  false},
        StartCase{"AnotherObjectShown", underHidden,
                  [](Scene& s, ObjectRef, ObjectRef, ObjectRef) {
                    ObjectRef other = s.create("Other");
                    other->SetActive(false);
                    other->SetActive(true);
                  },
                  false},
        StartCase{"OwnFlagOnUnderAHiddenParent", underHidden,
                  [](Scene&, ObjectRef w, ObjectRef, ObjectRef) {
                    w->SetActive(false);
                    w->SetActive(true);
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingStart, ShownTogetherTheyStartInTheOrderTheyWaited) {
  Engine engine;
  Scene& s = engine.scene;
  std::vector<std::string> log;
  ObjectRef folder = s.create("Folder");
  folder->SetActive(false);
  for (const char* name : {"B", "A", "C"}) s.create(name, folder)->add<Starts>().log = &log;
  engine.frame(0.05);
  // A later waiting one, shown first by a Start of its own pass.
  ObjectRef late = s.create("Late");
  late->SetActive(false);
  late->add<Starts>().log = &log;
  ObjectRef shower = s.create("Shower");
  Starts& st = shower->add<Starts>();
  st.log = &log;
  st.onStart = [&] {
    late->SetActive(true);
    folder->SetActive(true);
  };
  engine.frame(0.05);
  engine.frame(0.05);
  // The folder's three were looked at before the shower's Start in its pass, the late one too:
  // all four start in the next pass, in the order they joined.
  EXPECT_EQ(log, (std::vector<std::string>{"Shower", "B", "A", "C", "Late"}));
}

// Counts its frame steps and shows or hides another object from inside the walk.
class Toggles : public ComponentOf<Toggles> {
 public:
  Toggles() { hooks_ = kHookFrameStep; }
  int* calls = nullptr;  // outlives the component
  ObjectRef show, hide;
  void FrameStep() override {
    ++*calls;
    if (show) show->SetActive(true);
    if (hide) hide->SetActive(false);
    show.reset();
    hide.reset();
  }
};

TEST(KeptWalks, AnObjectShownOrHiddenByAnEarlierStepIsSeenInTheSameWalk) {
  Engine engine;
  Scene& s = engine.scene;
  ObjectRef a = s.create("A"), b = s.create("B"), c = s.create("C"), d = s.create("D");
  int calls[4] = {0, 0, 0, 0};
  Toggles& ta = a->add<Toggles>();
  ta.calls = &calls[0];
  b->add<Toggles>().calls = &calls[1];
  c->add<Toggles>().calls = &calls[2];
  d->add<Toggles>().calls = &calls[3];
  b->SetActive(false);
  engine.frame(0.05);  // the walk's list is kept from here
  engine.frame(0.05);
  EXPECT_EQ(calls[0], 2);
  EXPECT_EQ(calls[1], 0);
  ta.show = b;
  ta.hide = c;
  engine.frame(0.05);
  EXPECT_EQ(calls[1], 1) << "shown by A's step before its turn in the walk";
  EXPECT_EQ(calls[2], 2) << "hidden by A's step before its turn in the walk";
  EXPECT_EQ(calls[3], 3);
  engine.frame(0.05);
  EXPECT_EQ(calls[1], 2);
  EXPECT_EQ(calls[2], 2);
  // Destroyed with nothing else changing: not called, and the kept list is not read past it.
  s.destroy(b);
  engine.frame(0.05);
  EXPECT_EQ(calls[1], 2);
  EXPECT_EQ(calls[3], 5);
}

TEST(KeptWalks, AnimatorsFollowTheirObjectsActivityAndDestruction) {
  Engine engine;
  Scene& s = engine.scene;
  ObjectRef a = s.create("A");
  Animator& anim = a->add<Animator>();
  engine.frame(0.5);
  EXPECT_DOUBLE_EQ(anim.stateTime(), 0.5);
  a->SetActive(false);
  engine.frame(0.5);
  EXPECT_DOUBLE_EQ(anim.stateTime(), 0.5) << "a hidden object's animator holds";
  a->SetActive(true);
  engine.frame(0.25);
  EXPECT_DOUBLE_EQ(anim.stateTime(), 0.75);
}

TEST(KeptHandles, AHandleFindsAComponentAttachedLaterAndNothingOnceItsObjectIsGone) {
  Engine engine;
  Scene& s = engine.scene;
  ObjectRef o = s.create("O");
  const Ref<Animator> ref(o);
  EXPECT_EQ(ref.get(), nullptr) << "no animator yet";
  Animator& first = o->add<Animator>();
  EXPECT_EQ(ref.get(), &first);
  o->add<Animator>();
  EXPECT_EQ(ref.get(), &first) << "the first of its type stays the one found";
  const Ref<Animator> copy = ref;
  s.destroy(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  engine.frame(0.05);  // freed; the slot is free to be taken again
  ObjectRef again = s.create("Again");
  again->add<Animator>();
  ASSERT_EQ(again.id().index, o.id().index) << "the test needs the slot reused";
  EXPECT_FALSE(ref) << "a handle to the freed object finds nothing in its slot's next object";
  EXPECT_NE(Ref<Animator>(again).get(), nullptr);
}

}  // namespace
}  // namespace tavuli
