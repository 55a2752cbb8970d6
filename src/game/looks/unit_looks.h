// Looks of a unit beyond its material: parts named "Grade1".."Grade3" anywhere under its body
// show only at that grade, so grades differ by shape as well as colour; and a unit standing idle
// with empty hands turns to face the camera now and then, at a phase of its own. Units standing
// on one tile are drawn side by side, along a line from the front left to the back right of the
// view (the gap between the tile's neighbours in its row and those behind it), as far apart as
// their bodies are wide; every unit is drawn clear of the bodies of the props on its tile and of
// the units on the tiles around (only the drawing moves: their places, contacts and the save
// stay). A carried sign stands beside its body, clear of the body and of the signs over the tile.
// A unit that appears during play grows in, as a prop does; one restored with the world is whole
// at once.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Unit;

class UnitLooks : public ComponentOf<UnitLooks>, public Bindable {
 public:
  UnitLooks() { hooks_ = kHookDrawnFrameStep; }

  static constexpr float kTurnEvery = 9.0f;  // seconds from one look at the camera to the next
  static constexpr float kTurnHold = 3.0f;   // seconds it keeps looking
  static constexpr float kTurnRate = 5.0f;   // how fast it turns, per second

  static constexpr float kSignLevel = 0.75f;    // of the body's height
  static constexpr float kSignGap = 0.5f;       // from the body's side to the sign's centre
  static constexpr float kSideGap = 0.25f;      // between two bodies drawn side by side
  static constexpr float kShiftRate = 4.0f;     // how fast they step apart, per second
  static constexpr float kMinHalfWidth = 0.3f;  // for a unit that shows nothing
  static constexpr float kFarApart = 6.0f;      // wider than any two bodies side by side
  // Units nearer than this stand on one tile (neighbouring tiles' places are 3.6 apart and more).
  static constexpr float kOneTile = 2.0f;
  // The line side by side turns this far (radians) from the view's right into its depth.
  static constexpr float kSpreadTurn = 0.5f;
  // A prop's part is part of its body when it stands this high above the tile and is this wide,
  // and is no plant a unit walks through (see walkedThrough): trunks, walls and stones are.
  static constexpr float kPropKnee = 0.25f, kPropThin = 0.12f;
  static constexpr float kPropGap = 0.08f;  // between a body and a prop's body
  static constexpr double kGrowSeconds = 0.45;
  static constexpr float kGrowFrom = 0.05f;  // of the full size

  ObjectRef Camera;

  void OnShown() override;
  void DrawnFrameStep() override;

  // How far (0..1) an idle unit has turned to the camera at `time`, for a unit with this id.
  static float turnWanted(double time, ObjectId id);
  float turned() const { return turned_; }
  // How far sideways the unit is drawn from its place, in the world.
  glm::vec3 shift() const { return shift_; }
  // The size it is drawn at, of its full size: below 1 while it grows in.
  float grown() const { return grown_; }
  // The reach sideways of what the unit shows, from where it is drawn, as last measured.
  float reach() const;

  // A footprint on the ground: a circle in the world's x and z.
  struct Round {
    glm::vec2 centre;
    float radius;
  };
  // Whether a prop's part of this name, and all under it, is a plant a unit walks through: tufts
  // of grass, stalks of grain, reeds and bushes.
  static bool walkedThrough(const std::string& part);
  // The footprints of the parts of `prop` that make its body (see kPropKnee), added to `out`.
  static void propBodies(const GameObject& prop, std::vector<Round>& out);

  void bind(Binder& b) override;

 private:
  void dress(GameObject& body, int grade);
  glm::vec3 cameraRight() const;
  // The top of what the unit shows and its reach sideways from where it is drawn.
  void measure(const Unit& unit, float& top, float& reach) const;
  glm::vec3 shiftWanted(const Unit& unit, glm::vec3 right);
  // `want` moved as little as it takes to keep the body off props' bodies and other units.
  glm::vec3 keptClear(const Unit& unit, glm::vec3 want);
  void grow();
  void applyShift(const Unit& unit, glm::vec3 want);
  void placeCarriedSign(const Unit& unit, glm::vec3 right);
  void step();

  int grade_ = -1;  // the grade last dressed for
  float turned_ = 0.0f;
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};  // the body's own turn, which a look adds to
  std::vector<std::pair<int, ObjectRef>> gradeParts_;
  bool partsFound_ = false;
  glm::vec3 shift_{0.0f};
  std::vector<std::pair<ObjectId, glm::vec3>> shifted_;  // the parts' shifts, in local space
  // Working lists kept between frames, so a steady frame takes nothing from the heap.
  std::vector<std::pair<ObjectId, glm::vec3>> kept_;
  struct Place {
    float along, half;
    ObjectId id;
  };
  std::vector<Place> group_;
  std::vector<Round> bodies_;  // of the props near the unit, this frame
  // Growing in: since when (below 0: not growing) and each part's full size and place.
  double growSince_ = -1.0;
  float grown_ = 1.0f;
  bool shown_ = false;
  struct Grown {
    ObjectId id;
    glm::vec3 fullScale, written, rest, offset;
  };
  std::vector<Grown> growing_;
  // The last measure() and the engine frame it holds for (0: none).
  struct Measured {
    float top = 0.0f, reach = 0.0f;
    uint64_t frame = 0;
  };
  mutable Measured measured_;
};

}  // namespace tavuli
