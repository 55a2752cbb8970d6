// How the picture moves what the rules hold still, as the scene description declares it (its
// "looks" table): loops played by the children of effect objects (falling rain, drifting snow),
// the blob shadows under bodies, the procedural poses of animated bodies by animator state, the
// hand objects that reach for their IK anchors and the materials of water that shimmers. Read by
// the presentation path each frame; the rules never look at it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavuli {

// A child whose name starts with `child`, under an object whose name starts with `parent`, falls
// from `top` by `depth` (in its parent's space) and starts again, `speed` times a second; with
// `sway` it also swings sideways by that much, `swayRate` radians a second. Each child starts at
// its own phase: (object index x phaseStep) mod 1, times 2 pi when `phaseInTurns`.
struct DriftLook {
  std::string parent, child;
  float speed = 1.0f, top = 0.0f, depth = 1.0f;
  float phaseStep = 0.0f;
  bool phaseInTurns = false;
  float sway = 0.0f, swayRate = 0.0f;
};

// A round shadow under each body: `scale` times its solid radius, at `alpha`.
struct ShadowLook {
  float scale = 1.7f;
  float alpha = 0.38f;
};

// Round shadows under an object that is no body (a prop): one under each of its parts (its
// children), `scale` times the part's reach on the ground, at `alpha`; parts that stand over one
// another share one shadow, and glowing parts cast none.
struct PartShadowLook {
  float scale = 1.3f;
  float alpha = 0.38f;
};

// A pose played while an animator is in one state; the motion says which numbers it uses.
// - sway: at rest, rolls by `roll` at `rollRate` and breathes (squash) by `squash` at
//   `squashRate`, in radians a second.
// - step: walking, `rate` steps a second, each a bob of `lift` and a roll of `roll`, leaning
//   by `pitch`.
// - lunge: once over the state's length, forward by `reach`, leaning by `pitch`.
// - hop: once over the state's length, up by `lift`, squashed by `squash`.
// - topple: rolls over by `roll` in `rollTime` seconds and stays; then rises by `lift` (sinks,
//   when it is below 0) in `liftTime`.
struct PoseLook {
  enum class Motion { Still, Sway, Step, Lunge, Hop, Topple };
  Motion motion = Motion::Still;
  float rate = 0, lift = 0, roll = 0, pitch = 0, reach = 0, squash = 0;
  float rollRate = 0, squashRate = 0, rollTime = 1, liftTime = 1;
};

struct Looks {
  std::vector<DriftLook> drifts;                   // the first that matches is played
  ShadowLook shadow;                               // any layer not listed below
  std::map<std::string, ShadowLook> layerShadows;  // by the body's object layer
  // A body's shadow lies under its child of one of these names (the part drawn at its place,
  // which may be drawn aside from it), or under the body itself.
  std::vector<std::string> shadowUnder;
  std::map<std::string, PartShadowLook> partShadows;  // by the start of the object's name
  std::map<std::string, PoseLook> poses;              // by animator state
  PoseLook restPose;                                  // every other state
  std::string rightHand, leftHand;                    // object names of an animated body's hands
  // Materials of open water, by name: their surface shimmers with the frame's time in the
  // shader (no draw of its own).
  std::vector<std::string> shimmer;
};

}  // namespace tavuli
