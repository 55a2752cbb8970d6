// What a pointer on the world means, as both front ends decide it: taps against drags and long
// presses, and the pinch of two fingers.
#if TAVULI_HAVE_DESKTOP

#include "draw/gestures.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tavuli::draw {
namespace {

TEST(Gestures, ATapIsAShortPressThatStaysInPlace) {
  struct Case {
    const char* what;
    glm::vec2 moveTo, liftAt;
    double heldFor;
    float pixelsPerCss;
    bool tap;
  };
  const Case cases[] = {
      {"still and short", {100, 100}, {100, 100}, 0.1, 1, true},
      {"a little jitter", {106, 104}, {104, 103}, 0.2, 1, true},
      {"a drag that comes back", {140, 100}, {100, 100}, 0.2, 1, false},
      {"lifted away from where it went down", {100, 100}, {120, 100}, 0.1, 1, false},
      {"held too long", {100, 100}, {100, 100}, 0.8, 1, false},
      // Room in CSS pixels: 15 window pixels are 5 CSS pixels on a screen of ratio 3.
      {"jitter on a dense screen", {115, 100}, {115, 100}, 0.1, 3, true},
      {"a drag on a dense screen", {135, 100}, {135, 100}, 0.1, 3, false},
  };
  for (const Case& c : cases) {
    WorldGestures g;
    g.press(7, {100, 100}, 10.0, c.pixelsPerCss);
    EXPECT_TRUE(g.holds(7));
    g.move(7, c.moveTo);
    EXPECT_EQ(g.release(7, c.liftAt, 10.0 + c.heldFor), c.tap) << c.what;
    EXPECT_FALSE(g.holds(7)) << c.what;
    EXPECT_FLOAT_EQ(g.takeZoom(), 1.0f) << c.what << ": one finger never zooms";
  }
  WorldGestures g;
  g.press(1, {0, 0}, 0.0, 1);
  g.cancel(1);
  EXPECT_FALSE(g.release(1, {0, 0}, 0.1)) << "a cancelled press is no tap";
}

TEST(Gestures, TwoFingersPinchByTheRatioOfTheirDistancesAndNeitherTaps) {
  WorldGestures g;
  g.press(1, {100, 100}, 0.0, 1);
  g.press(2, {200, 100}, 0.01, 1);
  EXPECT_TRUE(g.pinching());
  g.move(2, {300, 100});  // 100 apart, then 200: spread, zooming in
  EXPECT_NEAR(g.takeZoom(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(g.takeZoom(), 1.0f) << "taken once";
  g.move(1, {200, 100});  // 100 apart again
  g.move(2, {250, 100});  // 50
  EXPECT_NEAR(g.takeZoom(), 4.0f, 1e-4f) << "the frame's moves multiply";
  g.move(2, {200, 100});  // on top of each other: no ratio, and no jump after
  g.move(2, {300, 100});
  EXPECT_NEAR(g.takeZoom(), 0.5f, 1e-5f);
  // A third finger changes nothing.
  g.press(3, {500, 500}, 0.02, 1);
  g.move(3, {520, 500});
  EXPECT_FLOAT_EQ(g.takeZoom(), 1.0f);
  EXPECT_FALSE(g.release(3, {500, 500}, 0.03));
  // Lifting either finger ends the pinch; the one left is no tap when it lifts.
  EXPECT_FALSE(g.release(2, {300, 100}, 0.05));
  EXPECT_FALSE(g.pinching());
  g.move(1, {100, 100});
  EXPECT_FLOAT_EQ(g.takeZoom(), 1.0f);
  EXPECT_FALSE(g.release(1, {100, 100}, 0.06));
  // A pinch starts again with the next two fingers.
  g.press(4, {0, 0}, 1.0, 1);
  g.press(5, {0, 300}, 1.0, 1);
  g.move(4, {0, 200});
  EXPECT_NEAR(g.takeZoom(), 3.0f, 1e-4f);
  g.cancel(5);
  EXPECT_FALSE(g.pinching());
}

TEST(Gestures, TheWheelZoomsByOneStepANotch) {
  EXPECT_FLOAT_EQ(wheelZoom(1), kWheelZoomStep);
  EXPECT_FLOAT_EQ(wheelZoom(-1), 1.0f / kWheelZoomStep);
  EXPECT_FLOAT_EQ(wheelZoom(0), 1.0f);
  EXPECT_NEAR(wheelZoom(2) * wheelZoom(-2), 1.0f, 1e-6f);
  EXPECT_LT(kWheelZoomStep, 1.0f) << "turned away from the player zooms in";
}

}  // namespace
}  // namespace tavuli::draw

#endif
