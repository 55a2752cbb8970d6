/*
 * Checks how the camera rig trails its target and how a unit's hands and gaze are pulled by
 * inverse kinematics. The camera tests set a target on the rig, advance frames and measure the gap
 * that is left. The hand tests store a carried item in int一時変化, let Setビジュアル apply it and then run
 * a frame, since the Animator's weights are filled only during that frame. The gaze test does the
 * same with a bare IKController.
 */
#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

// The share covered is 0.6 × frame time, so a frame of 1/60 s covers 0.01 of the gap and leaves
// 0.99 of it.
TEST(Camera, CoversSixTenthsOfFrameTimeOfTheGapEachFrame) {
  UnitWorld w;
  ObjectRef target = w.scene.create("Target");
  target->setPosition({10.0f, 0.0f, -20.0f});
  w.camera->Transform追跡対象 = target;
  w.camera->ThisTransform->setPosition({0.0f, 0.0f, 0.0f});
  w.engine.frame(1.0 / 60);
  glm::vec3 gap = target->position() - w.camera->ThisTransform->position();
  // At 1/60 s a frame: 1 % of the way.
  EXPECT_NEAR(gap.x, 10.0f * 0.99f, 1e-4);
  EXPECT_NEAR(gap.z, -20.0f * 0.99f, 1e-4);
  // Together with the first frame this makes 60. The share applies to what is left each time, so
  // the gap shrinks to 10 × 0.99^60, about 5.47, and not to the 4 that a steady speed would leave.
  for (int i = 0; i < 59; ++i) w.engine.frame(1.0 / 60);
  gap = target->position() - w.camera->ThisTransform->position();
  EXPECT_NEAR(gap.x, 10.0f * std::pow(0.99f, 60.0f), 1e-3);
}

TEST(Camera, LongFrameNeverOvershoots) {
  UnitWorld w;
  ObjectRef target = w.scene.create("Target");
  target->setPosition({4.0f, 0.0f, 4.0f});
  w.camera->Transform追跡対象 = target;
  // Unclamped, the share would be 0.6 × 2.5 = 1.5 and the camera would fly past the target to 6.
  w.engine.frame(2.5);  // t clamped to 1: lands on the target
  EXPECT_NEAR(w.camera->ThisTransform->position().x, 4.0f, 1e-4);
}

TEST(Camera, FollowsNothingQuietly) {
  UnitWorld w;
  w.camera->ThisTransform->setPosition({1.0f, 2.0f, 3.0f});
  ObjectRef gone = w.scene.create("Gone");
  // The target is assigned first and destroyed afterwards, so the rig holds a reference to a dead
  // object and not one that was never set.
  w.camera->Transform追跡対象 = gone;
  w.scene.destroy(gone);
  w.engine.frame(1.0 / 60);
  EXPECT_EQ(w.camera->ThisTransform->position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

struct HandCase {
  int item;
  bool right, left;
};

std::ostream& operator<<(std::ostream& o, const HandCase& c) {
  return o << "item " << c.item;
}

class HandTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandTest, CarriedItemsPullTheHands) {
  const HandCase& c = GetParam();
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(3, 3, "20", "pass"));
  // The anchors are moved off the unit's origin, so a hand left at the origin cannot match the
  // anchor position by chance.
  u->IK木材右手->node().localPosition = {0.3f, 0.6f, 0.3f};
  u->IK肉右手->node().localPosition = {0.2f, 0.5f, 0.2f};
  u->int一時変化 = c.item;
  u->Setビジュアル();
  w.engine.frame(1.0 / 60);  // start, then the IK pass
  const Animator& a = *u->ThisAnimator;
  const auto& right = a.hands[int(AvatarIKGoal::RightHand)];
  const auto& left = a.hands[int(AvatarIKGoal::LeftHand)];
  EXPECT_EQ(right.positionWeight, c.right ? 1.0f : 0.0f);
  EXPECT_EQ(right.rotationWeight, c.right ? 1.0f : 0.0f);
  EXPECT_EQ(left.positionWeight, c.left ? 1.0f : 0.0f);
  // The position is compared only for a pulled hand; with a weight of 0 it has no effect.
  if (c.right) {
    const ObjectRef anchor = u->ThisIKController->rightHandAnchor;
    EXPECT_EQ(right.position, anchor->position());
  }
}

// Items 1 and 4 take both hands, 3 and 6 the right hand only, and 0 and 7 neither.
INSTANTIATE_TEST_SUITE_P(Items, HandTest,
                         ::testing::Values(HandCase{0, false, false}, HandCase{1, true, true},
                                           HandCase{3, true, false}, HandCase{4, true, true},
                                           HandCase{6, true, false}, HandCase{7, false, false}));

TEST(IK, DroppingTheWoodFreesBothHands) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(3, 3, "20", "pass"));
  u->int一時変化 = 1;
  u->Setビジュアル();
  w.engine.frame(1.0 / 60);
  // Proves that the hand was held before the drop; otherwise the zero weights below would mean
  // nothing.
  ASSERT_EQ(u->ThisAnimator->hands[0].positionWeight, 1.0f);
  u->int一時変化 = 0;
  // Changing the number alone is not enough: Setビジュアル has to run again before the frame that
  // updates the weights.
  u->Setビジュアル();
  w.engine.frame(1.0 / 60);
  EXPECT_EQ(u->ThisAnimator->hands[0].positionWeight, 0.0f);
  EXPECT_EQ(u->ThisAnimator->hands[1].positionWeight, 0.0f);
}

TEST(IK, LookTargetSetsTheLookWeights) {
  UnitWorld w;
  ObjectRef body = w.scene.create("Body");
  Animator& a = body->add<Animator>();
  // The controller is given no reference to the Animator; being on the same object is enough for
  // it to drive the Animator.
  IKController& ik = body->add<IKController>();
  ObjectRef look = w.scene.create("Look");
  look->setPosition({1, 2, 3});
  ik.targetAnchor = look;
  w.engine.frame(1.0 / 60);
  EXPECT_EQ(a.lookAtWeight, 1.0f);
  EXPECT_EQ(a.lookAtBody, 0.25f);
  EXPECT_EQ(a.lookAtHead, 0.75f);
  EXPECT_EQ(a.lookAtClamp, 0.5f);
  EXPECT_EQ(a.lookAtPosition, glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace tavuli::test
