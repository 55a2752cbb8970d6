/*
 * Checks tweens, which engine.frame moves forward by the seconds it is given. A table describes
 * kinds of tween by how to start one and how to read the changed value as a vector, and the same
 * tests run on each row: finishing, being killed, and losing the object. The tests after them
 * cover what needs its own numbers, such as easing, the jump's arc, and starting a tween from a
 * completion.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui_model.h"

namespace tavuli {
namespace {

// What one kind of tween changes, read as three numbers.
struct KindCase {
  const char* name;
  std::function<TweenHandle(Engine&, ObjectRef, double)> start;  // over `seconds`
  std::function<glm::vec3(GameObject&)> read;
  // What read gives on the fixture's object before the first frame and after the last, so from has
  // to agree with SetUp. Axes a kind does not use are 0 in both.
  glm::vec3 from, to;
};

const KindCase kKinds[] = {
    {"Move",
     [](Engine& e, ObjectRef o, double t) {
       return e.tweens.DOMove(o, {4, 2, -6}, t);
     },
     [](GameObject& g) { return g.position(); },
     {1, 0, 1},
     {4, 2, -6}},
    {"RotateBy",
     [](Engine& e, ObjectRef o, double t) {
       // Read as the forward direction: a quarter turn about y takes +z to +x.
       return e.tweens.DORotateBy(o, {0, 90, 0}, t);
     },
     [](GameObject& g) { return g.forward(); },
     {0, 0, 1},
     {1, 0, 0}},
    {"Scale",
     [](Engine& e, ObjectRef o, double t) { return e.tweens.DOScale(o, glm::vec3(3), t); },
     [](GameObject& g) { return g.node().localScale; },
     {1, 1, 1},
     {3, 3, 3}},
    {"Jump",
     [](Engine& e, ObjectRef o, double t) {
       return e.tweens.DOLocalJump(o, {0, 0, 0}, 1.5f, 2, t);
     },
     [](GameObject& g) { return g.node().localPosition; },
     {1, 0, 1},
     {0, 0, 0}},
    {"AnchorMove",
     [](Engine& e, ObjectRef o, double t) {
       return e.tweens.DOAnchorPos(o, {100, -50}, t);
     },
     [](GameObject& g) { return glm::vec3(g.get<RectTransform>()->anchoredPosition, 0); },
     {0, 0, 0},
     {100, -50, 0}},
    {"Fade",
     [](Engine& e, ObjectRef o, double t) { return e.tweens.DOFade(o, 0.0f, t); },
     [](GameObject& g) { return glm::vec3(g.get<UiImage>()->color.a, 0, 0); },
     {1, 0, 0},
     {0, 0, 0}},
};

class TweenKindTest : public ::testing::TestWithParam<KindCase> {
 protected:
  Engine engine;
  // Made from engine.scene, so it has to stay declared after engine.
  ObjectRef obj = engine.scene.create("Thing");
  // Each kind gets the same object. The AnchorMove and Fade readers dereference their component
  // without a check, so both are attached here.
  void SetUp() override {
    obj->node().localPosition = {1, 0, 1};
    obj->add<RectTransform>().anchoredPosition = {0, 0};
    obj->add<UiImage>();
  }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_P(TweenKindTest, ReachesItsEndValueAtTheFrameItsTimeIsUp) {
  const KindCase& k = GetParam();
  int completed = 0;
  // Five frames of 0.1 s fill the 0.5 s: four leave it running and the fifth ends it.
  TweenHandle h = k.start(engine, obj, 0.5);
  engine.tweens.OnComplete(h, [&] { ++completed; });
  expectNear(k.read(*obj), k.from, "untouched before the first frame");
  for (int i = 0; i < 4; ++i) {
    engine.frame(0.1);
    ASSERT_TRUE(h.active()) << "frame " << i + 1;
  }
  if (std::string(k.name) != "Jump") {
    // At 0.4 of 0.5 s, Move's out-quad has covered 1 - 0.2 * 0.2 = 0.96 of the way, so its x is 1
    // + 3 * 0.96 = 3.88, short of 4.
    const glm::vec3 v = k.read(*obj);
    EXPECT_GT(glm::length(v - k.from), 1e-3f) << "it has moved";
    EXPECT_GT(glm::length(v - k.to), 1e-3f) << "it is not there yet";
  }
  EXPECT_EQ(completed, 0);
  engine.frame(0.1);
  EXPECT_FALSE(h.active());
  expectNear(k.read(*obj), k.to, "exactly at the end value");
  EXPECT_EQ(completed, 1);
  // One frame more, to show that the completion does not fire again.
  engine.frame(0.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine.tweens.running(), 0u);
}

TEST_P(TweenKindTest, KillLeavesTheValueWhereItWas) {
  const KindCase& k = GetParam();
  bool completed = false;
  TweenHandle h = k.start(engine, obj, 1.0);
  engine.tweens.OnComplete(h, [&] { completed = true; });
  engine.frame(0.25);
  const glm::vec3 midway = k.read(*obj);
  h.Kill();
  EXPECT_FALSE(h.active());
  // Another 1.5 s, well past the end the tween would have had at 1 s, so a kill that only paused
  // it would show.
  for (int i = 0; i < 6; ++i) engine.frame(0.25);
  expectNear(k.read(*obj), midway, "stays where the kill found it");
  EXPECT_FALSE(completed);
}

TEST_P(TweenKindTest, ATweenOfADestroyedObjectEndsQuietly) {
  const KindCase& k = GetParam();
  bool completed = false;
  TweenHandle h = k.start(engine, obj, 1.0);
  engine.tweens.OnComplete(h, [&] { completed = true; });
  engine.frame(0.25);
  engine.scene.destroy(obj);
  // The tween's time is not up, so this frame meets a tween whose object is gone. It must drop it
  // and not count that as completing.
  engine.frame(0.25);
  EXPECT_FALSE(h.active());
  EXPECT_EQ(engine.tweens.running(), 0u);
  for (int i = 0; i < 5; ++i) engine.frame(0.25);
  EXPECT_FALSE(completed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A layout that moves a box elsewhere ends the box's slides, and nothing else.
TEST(TweenTest, KillAllEndsOneKindOnOneObjectWhereItStands) {
  Engine engine;
  ObjectRef box = engine.scene.create("Box");
  ObjectRef other = engine.scene.create("Other");
  for (const ObjectRef& o : {box, other}) {
    o->add<RectTransform>().anchoredPosition = {0, 0};
    o->add<UiImage>();
  }
  TweenHandle slide = engine.tweens.DOAnchorPos(box, {-800, 0}, 1.0);
  TweenHandle fade = engine.tweens.DOFade(box, 0.0f, 1.0);
  TweenHandle otherSlide = engine.tweens.DOAnchorPos(other, {-800, 0}, 1.0);
  bool completed = false;
  engine.tweens.OnComplete(slide, [&] { completed = true; });
  engine.frame(0.25);
  engine.tweens.KillAll(box, TweenKind::AnchorMove);
  // Placed by hand after the kill. Were the slide still running, the frames below would carry the
  // box to -800 instead.
  box->get<RectTransform>()->anchoredPosition = {-2000, 0};
  EXPECT_FALSE(slide.active());
  EXPECT_TRUE(fade.active());
  EXPECT_TRUE(otherSlide.active());
  for (int i = 0; i < 6; ++i) engine.frame(0.25);
  EXPECT_EQ(box->get<RectTransform>()->anchoredPosition, glm::vec2(-2000, 0));
  // The other box's slide has had 1.75 s for its 1 s and rests at its target, which shows that
  // KillAll looked at the object and not just the kind.
  EXPECT_EQ(other->get<RectTransform>()->anchoredPosition, glm::vec2(-800, 0));
  EXPECT_FALSE(completed);
}

TEST(TweenTest, EasesOutQuadFromTheValueAtItsFirstUpdate) {
  Engine engine;
  ObjectRef o = engine.scene.create("Thing");
  TweenHandle h = engine.tweens.DOMove(o, {10, 0, 0}, 1.0);
  o->setPosition({2, 0, 0});  // moved after the call, before the first frame
  // The way starts at 2, so x is 2 + 8 * 0.75 = 8. A start value taken at the call would have been
  // 0 and given 7.5.
  engine.frame(0.5);
  // out-quad at half time has covered three quarters of the way
  EXPECT_NEAR(o->position().x, 2 + 8 * 0.75f, 1e-4f);
  engine.frame(0.5);
  EXPECT_NEAR(o->position().x, 10.0f, 1e-5f);
  EXPECT_FALSE(h.active());

  TweenHandle lin = engine.tweens.DOMove(o, {20, 0, 0}, 1.0, Ease::Linear);
  engine.frame(0.25);
  // The second tween starts where the first ended: 10 + 10 * 0.25 = 12.5.
  EXPECT_NEAR(o->position().x, 12.5f, 1e-4f);
  EXPECT_TRUE(lin.active());
}

TEST(TweenTest, JumpArcsUpAndLandsOnItsTarget) {
  Engine engine;
  ObjectRef o = engine.scene.create("Prop");
  // Start and target are the same point, so the arc alone moves the object. Linear puts half the
  // time at half the hop, its top.
  engine.tweens.DOLocalJump(o, {0, 0, 0}, 2.0f, 1, 1.0, Ease::Linear);
  engine.frame(0.5);
  EXPECT_NEAR(o->node().localPosition.y, 2.0f, 1e-4f) << "top of the single hop";
  engine.frame(0.5);
  EXPECT_NEAR(o->node().localPosition.y, 0.0f, 1e-6f);
}

TEST(TweenTest, ACompletionMayStartTheNextTween) {
  Engine engine;
  ObjectRef o = engine.scene.create("Thing");
  // Declared before the callback that assigns it and kept alive through the frame in which it
  // runs.
  TweenHandle second;
  TweenHandle first = engine.tweens.DOScale(o, glm::vec3(2), 0.1);
  // Adds a tween while the frame's update is finishing another, so the update has to cope with its
  // set of tweens growing.
  engine.tweens.OnComplete(first, [&] { second = engine.tweens.DOScale(o, glm::vec3(1), 0.1); });
  engine.frame(0.1);
  EXPECT_TRUE(second.active());
  // Still 2: the new tween is not advanced in the frame that started it, or its 0.1 s would be
  // used up already.
  EXPECT_NEAR(o->node().localScale.x, 2.0f, 1e-5f);
  engine.frame(0.1);
  EXPECT_NEAR(o->node().localScale.x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tavuli
