/*
 * Drives units through PhysicsStep and checks their motion, animator triggers and dash effect. The
 * unit passed to control follows the joystick, while one left out of control walks back to the
 * standing point of its SlotHex拠点 and settles there. Tests that look at a single step call
 * PhysicsStep by hand; those that need the animator or a stretch of time advance whole frames with
 * run.
 */
#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

struct StickCase {
  float h, v;
  float step;  // distance per physics step per unit of deflection
  // True expects the Run trigger and the dash effect, false expects Walk and no dash.
  bool run;
};

std::ostream& operator<<(std::ostream& o, const StickCase& c) {
  return o << "stick(" << c.h << ", " << c.v << ")";
}

class StickTest : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickTest, PaceByDeflection) {
  const StickCase& c = GetParam();
  UnitWorld w;
  Ref<Unit> u = w.place("草食動物", w.tile(5, 5, "21", "緑地"));
  w.control(u);
  // The position is read again only after PhysicsStep and then physics.step, in that order, so the
  // difference is one step of travel.
  const glm::vec3 before = u->ThisRigidbody->position();
  w.engine.input.joystick = {c.h, c.v};
  u->PhysicsStep();
  w.engine.physics.step(kPhysicsStep);
  const glm::vec3 moved = u->ThisRigidbody->position() - before;
  // The axes are checked apart because the step scales with the deflection: the stick (0.3, 0.4)
  // at 0.035 moves 0.0105 in x and 0.014 in z.
  EXPECT_NEAR(moved.x, c.h * c.step, 1e-4);
  EXPECT_NEAR(moved.z, c.v * c.step, 1e-4);
  Animator& a = *u->ThisAnimator;
  EXPECT_EQ(a.triggerSet("Run"), c.run);
  EXPECT_EQ(a.triggerSet("Walk"), !c.run);
  EXPECT_FALSE(a.triggerSet("Idle"));
  EXPECT_EQ(w.ui->Singダッシュ->isEmitting(), c.run);
}

// The rows sit on both sides of the change of pace: 0.95 on either axis and in either direction
// runs (0.95 x 0.07 = 0.0665), while 0.94 still walks (0.94 x 0.035 = 0.0329).
INSTANTIATE_TEST_SUITE_P(Deflections, StickTest,
                         ::testing::Values(StickCase{0.95f, 0.0f, 0.07f, true},
                                           StickCase{0.0f, -0.95f, 0.07f, true},
                                           StickCase{0.94f, 0.0f, 0.035f, false},
                                           StickCase{0.3f, 0.4f, 0.035f, false}));

// A full deflection turns the dash on for a herbivore but not for 天候, so the effect depends on the
// kind as well as on the pace.
TEST(Movement, ControlledCloudRunsWithoutTheDash) {
  UnitWorld w;
  Ref<Unit> u = w.place("天候", w.tile(5, 5, "10", "海"));
  w.control(u);
  w.engine.input.joystick = {1.0f, 0.0f};
  u->PhysicsStep();
  EXPECT_TRUE(u->ThisAnimator->triggerSet("Run"));
  EXPECT_FALSE(w.ui->Singダッシュ->isEmitting());
}

// No frame runs between the two steps, so the Run trigger set by the first is cleared by the
// second step itself and not used up by the animator.
TEST(Movement, ReleasingTheStickStopsTheDashAtOnce) {
  UnitWorld w;
  Ref<Unit> u = w.place("草食動物", w.tile(5, 5, "21", "緑地"));
  w.control(u);
  w.engine.input.joystick = {1.0f, 0.0f};
  u->PhysicsStep();
  ASSERT_TRUE(w.ui->Singダッシュ->isEmitting());
  w.engine.input.joystick = {0.0f, 0.0f};
  u->PhysicsStep();
  EXPECT_FALSE(w.ui->Singダッシュ->isEmitting());
  EXPECT_TRUE(u->ThisAnimator->triggerSet("Idle"));
  EXPECT_FALSE(u->ThisAnimator->triggerSet("Run"));
}

// The request flag is already false again when the stick is pushed, so it is not what holds the
// unit; the animator is in the state 獲得 at that moment.
TEST(Movement, NoMovementWhilePickingUp) {
  UnitWorld w;
  Ref<Unit> u = w.place("草食動物", w.tile(5, 5, "21", "緑地"));
  w.control(u);
  u->bool獲得 = true;
  w.run(2.0 / 60);  // the request fires "獲得"; the animator enters the state
  ASSERT_EQ(u->ThisAnimator->currentState(), "獲得");
  EXPECT_FALSE(u->bool獲得);
  const glm::vec3 before = u->gameObject().position();
  w.engine.input.joystick = {1.0f, 0.0f};
  u->PhysicsStep();
  w.engine.physics.step(kPhysicsStep);
  EXPECT_EQ(u->gameObject().position(), before);
  for (const char* t : {"Idle", "Walk", "Run"}) EXPECT_FALSE(u->ThisAnimator->triggerSet(t)) << t;
}

// With both requests raised, one step serves the attack and leaves bool獲得 standing for a later
// step instead of dropping it.
TEST(Movement, OneRequestPerStepAttackFirst) {
  UnitWorld w;
  Ref<Unit> u = w.place("人類", w.tile(5, 5, "20", "pass"));
  w.startGame();
  u->bool攻撃 = true;
  u->bool獲得 = true;
  u->PhysicsStep();
  EXPECT_TRUE(u->ThisAnimator->triggerSet("攻撃"));
  EXPECT_FALSE(u->ThisAnimator->triggerSet("獲得"));
  EXPECT_TRUE(u->bool獲得);
  EXPECT_TRUE(w.played("振る"));
}

TEST(Movement, UnbasedUnitStandsStillAndNeverSettles) {
  UnitWorld w;
  Ref<Unit> other = w.place("草食動物", w.tile(5, 5, "21", "緑地"));
  // Giving control to another unit takes `other` off the stick and leaves it to the branch for
  // uncontrolled units.
  w.control(w.place("人類", w.tile(6, 5, "20", "pass")));
  other->gameObject().setPosition({40.0f, 0.0f, -40.0f});  // off the map: no tile to claim
  const glm::vec3 before = other->gameObject().position();
  w.run(1.0);
  EXPECT_EQ(other->gameObject().position(), before);
  EXPECT_FALSE(other->bool定位置化);
  for (const char* t : {"Idle", "Walk", "Run"})
    EXPECT_FALSE(other->ThisAnimator->triggerSet(t)) << t;
}

TEST(Movement, ReturnsToItsStandingPointAndSettles) {
  UnitWorld w;
  Ref<Hex> base = w.tile(5, 5, "21", "緑地");
  w.tile(6, 5, "21", "緑地");
  Ref<Unit> u = w.place("草食動物", base);
  w.control(w.place("人類", w.tile(8, 8, "20", "pass")));
  u->SlotHex拠点 = base;
  // The standing point is the tile centre moved by -1 in z, so this start is exactly one unit off,
  // along x alone.
  u->gameObject().setPosition(base->gameObject().position() + glm::vec3(1.0f, 0, -1.0f));
  w.run(2.0 / 60);  // one physics step
  EXPECT_TRUE(u->ThisAnimator->triggerSet("Walk"));
  // Walking home: 20 x the step per second, 0.4 a second: a unit away takes 2.5 s.
  w.run(3.0);
  EXPECT_TRUE(u->bool定位置化);
  const glm::vec3 p = u->gameObject().position();
  const glm::vec3 target = base->gameObject().position() + glm::vec3(0, 0, -1.0f);
  // The comparison is squared: 0.0625 is 0.25 x 0.25, so the unit may settle anywhere within a
  // quarter of a unit of the point.
  EXPECT_LT((p.x - target.x) * (p.x - target.x) + (p.z - target.z) * (p.z - target.z), 0.0625f);
  const glm::vec3 settled = p;
  // Once settled, the unit must not creep over the remaining gap; the position is compared
  // exactly.
  w.run(0.5);
  EXPECT_EQ(u->gameObject().position(), settled);
}

TEST(Movement, FleeingIsTenTimesFasterAndSettlingEndsIt) {
  UnitWorld w;
  Ref<Hex> base = w.tile(5, 5, "21", "緑地");
  Ref<Unit> u = w.place("草食動物", base);
  w.control(w.place("人類", w.tile(8, 8, "20", "pass")));
  u->SlotHex拠点 = base;
  u->bool逃避中 = true;
  // Three units to go at 4 a second: after 0.5 s two are covered and the unit is still fleeing,
  // after 1 s it has arrived. At the walking pace of 0.4 the same way would take 7.5 s.
  u->gameObject().setPosition(base->gameObject().position() + glm::vec3(3.0f, 0, -1.0f));
  w.run(0.5);  // 4 units a second
  EXPECT_TRUE(u->ThisAnimator->triggerSet("Run"));
  EXPECT_FALSE(u->bool定位置化);
  w.run(0.5);
  EXPECT_TRUE(u->bool定位置化);
  EXPECT_FALSE(u->bool逃避中);
}

}  // namespace
}  // namespace tavuli::test
